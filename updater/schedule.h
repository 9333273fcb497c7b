// autoupdate.ini, the updater's check schedule: two lines in a fixed order, "LastUpdate=" with
// the time of the last check and "Frequency=" with the days between automatic checks.
#pragma once

#include <optional>

#include "datetime.h"

namespace updater {

struct TUpdateSchedule {
    TDateTime LastUpdate;
    int Frequency;  // days

    // Each key is found by its place: the first 10 characters of line 1, the first 9 of line 2,
    // without regard to case; each value stands right after its "=", the time as 20 characters
    // and the frequency as 2, so that at most two digits count. Nothing when the file cannot
    // be read, a line does not carry its key, or a value is no date or no number: then the
    // check goes on.
    static std::optional<TUpdateSchedule> Read(const String& fileName);
    // Fewer whole days have passed since the last check than the frequency asks.
    bool Waits(const TDateTime& now) const { return LastUpdate.WholeDaysBetween(now) < Frequency; }
};

// Rewrites the two lines; throws ui::EFCreateError when the file cannot be written.
void WriteUpdateSchedule(const String& fileName, const String& dateTime, const String& frequency);

}  // namespace updater
