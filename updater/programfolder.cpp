/*
 * Checks a relative name part by part between separators, refusing rooted names, colons and parts
 * made only of dots and blanks.
 */
#include "programfolder.h"

#include <windows.h>

#include <algorithm>

namespace updater {

using ui::String;

namespace {

bool OnlyDotsAndBlanks(const String& part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c == '.' || c == ' '; });
}

}  // namespace

bool StaysInProgramFolder(const String& name) {
    if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
    String part;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '\\' || name[i] == '/') {
            // Empty parts from doubled separators ("a\\b" with two of them) pass the check.
            if (!part.empty() && OnlyDotsAndBlanks(part)) return false;
            part.clear();
            continue;
        }
        if (name[i] == ':') return false;
        part += name[i];
        // A lead byte takes the next byte along, so that byte never ends the part even when it
        // equals '\\'.
        if (IsDBCSLeadByte(static_cast<BYTE>(name[i])) && i + 1 < name.size()) part += name[++i];
    }
    return true;
}

}  // namespace updater
