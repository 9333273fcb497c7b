/*
 * Reads and writes the console's setting files as text lines. ReadConfigFile loads config.cfg and
 * fills the settings only when all three values parse as whole numbers; otherwise the caller's
 * settings stay as they were. The writers build CRLF-ended "key=value" lines and return false when
 * the file cannot be created or written.
 */
#include "config.h"

#include "ui/sysutils.h"

namespace console {

using ui::String;

namespace {

String ValueAfter(const String& line, size_t keyLength) {
    return line.size() <= keyLength ? String() : ui::Trim(line.substr(keyLength));
}

bool WriteText(const String& path, const String& text) {
    try {
        ui::TFileStream f(path, ui::fmCreate);
        f.WriteBuffer(text.data(), int(text.size()));
        return true;
    } catch (const ui::Exception&) {
        return false;
    }
}

}  // namespace

ConfigRead ReadConfigFile(const String& path, ConsoleSettings& out) {
    if (!ui::FileExists(path)) return ConfigRead::Missing;
    ui::TStringList lines;
    try {
        lines.LoadFromFile(path);
    } catch (const ui::Exception&) {
        return ConfigRead::Unreadable;
    }
    // Lines past the file's end read as empty rather than indexing out of range.
    auto line = [&](int i) { return i < lines.Count() ? lines[i] : String(); };
    // "broadSocket=9000" has 12 characters of key, leaving "9000" as the value.
    auto broad = ui::TryStrToInt(ValueAfter(line(0), 12));
    auto socket = ui::TryStrToInt(ValueAfter(line(1), 7));
    auto students = ui::TryStrToInt(ValueAfter(line(2), 9));
    if (!broad || !socket || !students) return ConfigRead::NotNumbers;
    out = {*broad, *socket, *students};
    return ConfigRead::Ok;
}

bool WriteConfigFile(const String& path, const ConsoleSettings& s) {
    return WriteText(path, "broadSocket=" + ui::IntToStr(s.BroadSocket) + "\r\nsocket=" +
                               ui::IntToStr(s.Socket) + "\r\nstudents=" + ui::IntToStr(s.Students) + "\r\n");
}

bool WriteConfigTmp(const String& path, int broadcastPort) {
    return WriteText(path, "BroadSocket=" + ui::IntToStr(broadcastPort) + "\r\n");
}

}  // namespace console
