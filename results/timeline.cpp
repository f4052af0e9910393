/*
 * Ties each record of a run to a case-hour and a clock time, and writes such moments as text. A
 * Timeline is made by counted, which invents a clock from day 1, or by dated, which copies given
 * stamps. In both, record 0 is case-hour `window`. at() bundles the result into a Moment, which
 * dateText and plotDate format through calendarDate.
 */
#include "results/timeline.hpp"

#include <fmt/format.h>

#include <array>

namespace results {

namespace {

// Year 0 counts as a leap year, as 2000 was.
bool leapYear(std::int32_t yearOfCentury) { return yearOfCentury % 4 == 0; }

// Hours counted from case-hour 1, day 1 hour 1.
model::HourStamp countedClock(std::int32_t caseHour) {
    // Case-hour 24 is day 1 hour 24, and 25 is day 2 hour 1.
    return {0, (caseHour - 1) / 24 + 1, (caseHour - 1) % 24 + 1};
}

}  // namespace

CalendarDate calendarDate(const model::HourStamp& stamp) {
    static constexpr std::array<std::int32_t, 12> monthDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    CalendarDate date;
    date.year = stamp.year;
    date.hour = stamp.hour;
    const std::int32_t yearDays = leapYear(stamp.year) ? 366 : 365;
    // An impossible stamp comes back with valid unset, and callers must test that before using
    // month and day.
    if (stamp.day < 1 || stamp.day > yearDays || stamp.hour < 0 || stamp.hour > 24 || stamp.year < 0 ||
        stamp.year > 99)
        return date;
    // Day 60 leaves 29 after January: 29 February in a leap year, otherwise 1 March.
    std::int32_t left = stamp.day;
    for (std::int32_t m = 0; m < 12; ++m) {
        const std::int32_t days = monthDays[static_cast<std::size_t>(m)] + (m == 1 && leapYear(stamp.year) ? 1 : 0);
        if (left <= days) {
            date.month = m + 1;
            date.day = left;
            break;
        }
        left -= days;
    }
    date.valid = true;
    return date;
}

std::string dateText(const Moment& moment) {
    // Case-hour 0 means no moment.
    if (moment.caseHour == 0) return "";
    if (!moment.dated) return fmt::format("hour {}", moment.caseHour);
    const CalendarDate date = calendarDate(moment.stamp);
    if (date.valid) return fmt::format("{:02d}-{:02d}-{:02d} {:02d}", date.year, date.month, date.day, date.hour);
    return fmt::format("{:02d} day {} hour {:02d}", moment.stamp.year, moment.stamp.day, moment.stamp.hour);
}

std::string plotDate(const Moment& moment) {
    if (moment.caseHour == 0) return "00000000";
    if (!moment.dated) return fmt::format("{:08d}", moment.caseHour);
    const CalendarDate date = calendarDate(moment.stamp);
    if (!date.valid) return "00000000";
    return fmt::format("{:02d}{:02d}{:02d}{:02d}", date.year, date.month, date.day, date.hour);
}

Timeline Timeline::counted(std::int32_t records, std::int32_t window) {
    Timeline timeline;
    timeline.window_ = window;
    timeline.clock_.reserve(static_cast<std::size_t>(records));
    for (std::int32_t k = 0; k < records; ++k) timeline.clock_.push_back(countedClock(k + window));
    return timeline;
}

Timeline Timeline::dated(const std::vector<model::HourStamp>& hours, std::int32_t records, std::int32_t window) {
    Timeline timeline;
    timeline.dated_ = true;
    timeline.window_ = window;
    // hours[0] is case-hour 1, so hours needs at least window - 1 + records entries.
    timeline.clock_.assign(hours.begin() + (window - 1), hours.begin() + (window - 1) + records);
    return timeline;
}

Moment Timeline::at(std::int32_t record) const {
    return {record + window_, dated_, clock(record)};
}

// A break is the index of the first record after the jump, so 0 is never listed.
std::vector<std::int32_t> Timeline::sequenceBreaks() const {
    std::vector<std::int32_t> breaks;
    for (std::int32_t k = 1; k < records(); ++k)
        if (!model::followsInSequence(clock(k), clock(k - 1))) breaks.push_back(k);
    return breaks;
}

}  // namespace results
