/*
 * Parses date text in a fixed layout, reads the clock and a file's last write, and turns each into
 * one count of whole seconds. TryParse walks the text with Scanner one part at a time, fills a
 * SYSTEMTIME, rejects it when Exists says no, and then converts it with SystemTimeToFileTime. Now
 * and FileAge also pass through FILETIME, so every value ends in FromFileTime and compares on the
 * same scale.
 */
#include "datetime.h"

#include <cstdlib>
#include <cstring>

#include "ui/sysutils.h"

namespace updater {

namespace {

// FILETIME counts 100-nanosecond ticks, so one second is ten million of them.
constexpr long long kTicksPerSecond = 10000000;
constexpr long long kSecondsPerDay = 86400;

// Reads the text a part at a time from the front.
class Scanner {
public:
    explicit Scanner(const String& text) : text_(text) {}

    // Takes at most maxDigits digits and leaves the rest for the next part: "20245" with 4 gives
    // 2024 and leaves "5". It is false when no digit stands there.
    bool Number(int maxDigits, WORD& value) {
        int digits = 0;
        value = 0;
        while (digits < maxDigits && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value = WORD(value * 10 + (text_[pos_++] - '0'));
            ++digits;
        }
        return digits > 0;
    }
    // The zero byte is refused first because strchr also finds the terminator of `any`.
    bool Char(const char* any) {
        if (pos_ >= text_.size() || text_[pos_] == '\0' || !std::strchr(any, text_[pos_])) return false;
        ++pos_;
        return true;
    }
    // True when there was at least one blank.
    bool Blanks() {
        const size_t start = pos_;
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        return pos_ > start;
    }
    bool AtEnd() const { return pos_ == text_.size(); }

private:
    // A reference: the text must outlive the scanner.
    const String& text_;
    size_t pos_ = 0;
};

// The caller keeps month within 1..12. For example, 1900 divides by 100 but not by 400, so its
// February has 28 days, while 2000 has 29.
int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Only dates that a calendar has, from the first year that FILETIME counts; the platform's
// own conversion lets some others through (30 February).
bool Exists(const SYSTEMTIME& t) {
    // The month is tested before DaysInMonth is called, so the table is never indexed outside its
    // range.
    return t.wYear >= 1601 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysInMonth(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

// Seconds are optional: "12:30" leaves wSecond at zero, but "12:30:" fails because a colon must be
// followed by digits.
bool ReadTime(Scanner& s, SYSTEMTIME& t) {
    if (!s.Number(2, t.wHour) || !s.Char(":") || !s.Number(2, t.wMinute)) return false;
    return !s.Char(":") || s.Number(2, t.wSecond);
}

}  // namespace

std::optional<TDateTime> TDateTime::TryParse(const String& text) {
    Scanner s(text);
    SYSTEMTIME t{};
    s.Blanks();
    if (!s.Number(4, t.wYear) || !s.Char("-/") || !s.Number(2, t.wMonth) || !s.Char("-/") ||
        !s.Number(2, t.wDay))
        return std::nullopt;
    // A time is read only after a blank and only when text remains. "2024-1-5 " ends without a
    // time, while "2024-1-5x" keeps the "x" and then fails AtEnd.
    if (s.Blanks() && !s.AtEnd() && !ReadTime(s, t)) return std::nullopt;
    s.Blanks();
    FILETIME f;
    if (!s.AtEnd() || !Exists(t) || !SystemTimeToFileTime(&t, &f)) return std::nullopt;
    return FromFileTime(f);
}

TDateTime TDateTime::Now() {
    SYSTEMTIME t = ui::Now();
    FILETIME f;
    SystemTimeToFileTime(&t, &f);
    return FromFileTime(f);
}

// The stored write time is UTC and is moved to local time here, because parsed dates carry no
// zone.
TDateTime TDateTime::FileAge(const String& fileName) {
    ui::TFileStream file(fileName, ui::fmOpenRead);
    FILETIME written, local;
    if (!GetFileTime(file.Handle(), nullptr, nullptr, &written) || !FileTimeToLocalFileTime(&written, &local))
        throw ui::EFOpenError("Cannot read the time of \"" + fileName + "\"");
    return FromFileTime(local);
}

TDateTime TDateTime::FromFileTime(const FILETIME& t) {
    // The low half is unsigned, so no sign spreads into the high bits. The division drops
    // fractions: 15,000,000 ticks give 1 second.
    const long long ticks = (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return TDateTime(ticks / kTicksPerSecond);
}

long long TDateTime::WholeDaysBetween(const TDateTime& other) const {
    // The division truncates: 47 hours (169200 s) count as 1 day.
    return std::llabs(seconds_ - other.seconds_) / kSecondsPerDay;
}

}  // namespace updater
