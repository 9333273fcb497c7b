#include "inifile.h"

#include <functional>
#include <vector>

namespace updater {

namespace {

// The profile functions cut what does not fit and say so only by how much they return: a
// full buffer is tried again twice as large.
String ReadWhole(const std::function<DWORD(char*, DWORD)>& read, DWORD slack) {
    std::vector<char> buffer(4096);
    for (;;) {
        const DWORD n = read(buffer.data(), DWORD(buffer.size()));
        if (n + slack < buffer.size()) return String(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

// A list of texts each ended by a zero byte.
void SplitZeroList(const String& list, ui::TStringList& into) {
    into.Clear();
    for (size_t i = 0; i < list.size();) {
        const size_t end = list.find('\0', i);
        into.Add(list.substr(i, end - i));
        if (end == String::npos) break;
        i = end + 1;
    }
}

}  // namespace

String TIniFile::ReadString(const String& section, const String& key, const String& defaultValue) const {
    return ReadWhole(
        [&](char* buffer, DWORD size) {
            return GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer,
                                            size, fileName_.c_str());
        },
        1);
}

void TIniFile::ReadSections(ui::TStringList& names) const {
    SplitZeroList(ReadWhole(
                      [&](char* buffer, DWORD size) {
                          return GetPrivateProfileSectionNamesA(buffer, size, fileName_.c_str());
                      },
                      2),
                  names);
}

void TIniFile::ReadSectionValues(const String& section, ui::TStringList& lines) const {
    SplitZeroList(ReadWhole(
                      [&](char* buffer, DWORD size) {
                          return GetPrivateProfileSectionA(section.c_str(), buffer, size, fileName_.c_str());
                      },
                      2),
                  lines);
}

}  // namespace updater
