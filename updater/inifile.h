// Sectioned ini files, read through the platform's profile functions as the updater's files
// were always read: section and key names without regard to case.
#pragma once

#include "ui/classes.h"

namespace updater {

using ui::String;

class TIniFile {
public:
    explicit TIniFile(String fileName) : fileName_(std::move(fileName)) {}

    String ReadString(const String& section, const String& key, const String& defaultValue) const;
    // The section names, in the order of the file.
    void ReadSections(ui::TStringList& names) const;
    // The lines of a section as they stand ("key=value"), in the order of the file.
    void ReadSectionValues(const String& section, ui::TStringList& lines) const;

private:
    String fileName_;
};

}  // namespace updater
