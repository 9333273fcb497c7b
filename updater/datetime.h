// Local dates and times to the whole second, as the updater compares release dates with its
// files and keeps its check schedule.
#pragma once

#include <compare>
#include <optional>

#include "ui/classes.h"

namespace updater {

using ui::String;

class TDateTime {
public:
    // "yyyy-m-d" with an optional "h:n" or "h:n:s" after a blank, "/" also taken between the
    // parts of the date; blanks around are ignored. The same whatever date format the system
    // uses, so that files written anywhere read alike. Nothing for any other text or a date
    // that does not exist.
    static std::optional<TDateTime> TryParse(const String& text);
    static TDateTime Now();
    // The file's last write, in local time; throws ui::EFOpenError when it cannot be opened
    // for reading.
    static TDateTime FileAge(const String& fileName);

    // Whole days between the two, however they are ordered.
    long long WholeDaysBetween(const TDateTime& other) const;
    auto operator<=>(const TDateTime&) const = default;

private:
    explicit TDateTime(long long seconds) : seconds_(seconds) {}
    static TDateTime FromFileTime(const FILETIME& t);
    long long seconds_;  // since 1601-01-01 00:00:00, as FILETIME counts
};

}  // namespace updater
