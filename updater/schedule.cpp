/*
 * Reads the two-line schedule by fixed positions and writes it back in the same shape.
 */
#include "schedule.h"

#include "ui/sysutils.h"

namespace updater {

namespace {

// This returns an empty text past the end, where substr would throw: a line of just "LastUpdate"
// gives "" and then fails the date parse.
String Part(const String& line, size_t pos, size_t count) {
    return pos < line.size() ? line.substr(pos, count) : String();
}

bool Carries(const String& line, const String& key) { return ui::UpperCase(Part(line, 0, key.size())) == key; }

}  // namespace

std::optional<TUpdateSchedule> TUpdateSchedule::Read(const String& fileName) {
    ui::TStringList lines;
    try {
        lines.LoadFromFile(fileName);
    } catch (const ui::Exception&) {
        return std::nullopt;
    }
    if (lines.Count() < 2 || !Carries(lines[0], "LASTUPDATE") || !Carries(lines[1], "FREQUENCY"))
        return std::nullopt;
    // 11 is the length of "LastUpdate=", so "LastUpdate=2024-01-05 08:30:00" yields the
    // 19-character date.
    const auto last = TDateTime::TryParse(Part(lines[0], 11, 20));
    // Trim lets "Frequency= 7" read as 7, and "Frequency=150" reads as 15.
    const auto days = ui::TryStrToInt(ui::Trim(Part(lines[1], 10, 2)));
    if (!last || !days) return std::nullopt;
    return TUpdateSchedule{*last, *days};
}

void WriteUpdateSchedule(const String& fileName, const String& dateTime, const String& frequency) {
    ui::TStringList lines;
    lines.Add("LastUpdate=" + dateTime);
    lines.Add("Frequency=" + frequency);
    lines.SaveToFile(fileName);
}

}  // namespace updater
