// When each concentration record happened.  The records carry no date: the
// k-th record belongs to the k-th case-hour, the k-th record of the hourly
// meteorological file the model read.  With that file, a record takes its
// year, day and hour; without it, hours are counted from the first record,
// 24 to a day, as postkobu counts them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/hourly.hpp"

namespace results {

// The hour a value belongs to (for an average, the hour it ends at).
struct Moment {
    std::int32_t caseHour = 0;  // from 1; 0 for no hour at all
    bool dated = false;         // `stamp` is the meteorological file's
    // Without the file: year 0, and day and hour counted from case-hour 1,
    // day 1 hour 1.
    model::HourStamp stamp;
};

// A year of the century, day of the year and hour as a calendar date: day 1
// is 1 January, and a year of the century divisible by 4 has 366 days (the
// model's rule).  `valid` is false for a day or hour outside the year.
struct CalendarDate {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t hour = 0;
    bool valid = false;
};
CalendarDate calendarDate(const model::HourStamp& stamp);

// "88-03-14 15" (year, month, day and the hour ending, 01 to 24) for a dated
// moment, "hour 123" for a counted one, "" for none.  A stamp outside the
// calendar reads "88 day 400 hour 15".
std::string dateText(const Moment& moment);
// The same as the eight digits YYMMDDHH of a plot file; the case-hour in
// eight digits for a counted moment; "00000000" for none (and for a stamp
// outside the calendar).
std::string plotDate(const Moment& moment);

class Timeline {
public:
    // `records` records of a file whose record k holds the `window`-hour
    // running average that ends at case-hour k + window - 1 (window 1: the
    // hour itself).
    static Timeline counted(std::int32_t records, std::int32_t window);
    // The same, the case-hours dated by `hours`, the stamps of the
    // meteorological file's records in order (at least records + window - 1
    // of them; those beyond are not used).
    static Timeline dated(const std::vector<model::HourStamp>& hours, std::int32_t records, std::int32_t window);

    std::int32_t records() const { return static_cast<std::int32_t>(clock_.size()); }
    bool isDated() const { return dated_; }
    std::int32_t window() const { return window_; }
    Moment at(std::int32_t record) const;  // record from 0
    // The year, day and hour of a record's (last) hour, dated or counted.
    const model::HourStamp& clock(std::int32_t record) const { return clock_[static_cast<std::size_t>(record)]; }
    // The records (from 0) whose hour does not follow the hour of the
    // record before, by the model's rule of the hour sequence.
    std::vector<std::int32_t> sequenceBreaks() const;

private:
    bool dated_ = false;
    std::int32_t window_ = 1;
    std::vector<model::HourStamp> clock_;
};

}  // namespace results
