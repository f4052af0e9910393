// Dates of the records: the calendar of a year of the century, the forms
// the outputs print, and the matching of records to the hours of the
// meteorological file.
#include "results/timeline.hpp"

#include <gtest/gtest.h>

namespace {

using results::Moment;

TEST(Dates, FollowTheCalendarOfTheYearOfTheCentury) {
    struct Case {
        model::HourStamp stamp;
        const char* text;
        const char* plot;
    };
    for (const Case c : {Case{{88, 1, 1}, "88-01-01 01", "88010101"},
                         Case{{88, 60, 24}, "88-02-29 24", "88022924"},  // divisible by 4: a leap year
                         Case{{89, 60, 7}, "89-03-01 07", "89030107"},
                         Case{{88, 366, 24}, "88-12-31 24", "88123124"},
                         Case{{0, 60, 12}, "00-02-29 12", "00022912"},
                         Case{{89, 366, 1}, "89 day 366 hour 01", "00000000"},  // outside the year
                         Case{{85, 365, 0}, "85-12-31 00", "85123100"}}) {
        const Moment moment{1, true, c.stamp};
        EXPECT_EQ(results::dateText(moment), c.text);
        EXPECT_EQ(results::plotDate(moment), c.plot);
    }
    EXPECT_EQ(results::dateText(Moment{123, false, {0, 6, 3}}), "hour 123");
    EXPECT_EQ(results::plotDate(Moment{123, false, {0, 6, 3}}), "00000123");
    EXPECT_EQ(results::dateText(Moment{}), "");
}

TEST(Timelines, DateRecordsByTheFileNotByCounting) {
    // Hour 3 of day 2 follows hour 1: record 2 is hour 3, not hour 2.
    const std::vector<model::HourStamp> hours{{88, 2, 1}, {88, 2, 3}, {88, 2, 4}, {88, 2, 5}};
    const results::Timeline dated = results::Timeline::dated(hours, 3, 1);
    EXPECT_EQ(results::dateText(dated.at(1)), "88-01-02 03");
    EXPECT_EQ(dated.sequenceBreaks(), std::vector<std::int32_t>{1});
    // Without the file, hours are counted from the first record.
    const results::Timeline counted = results::Timeline::counted(30, 1);
    EXPECT_EQ(counted.clock(24).day, 2);
    EXPECT_EQ(counted.clock(24).hour, 1);
    EXPECT_TRUE(counted.sequenceBreaks().empty());
}

}  // namespace
