// The design values as plain functions over plain data: the rules that a
// small run does not reach on its own.
#include "results/design_values.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using results::Concentrations;
using results::Timeline;

Concentrations values(std::int32_t receptors, const std::vector<float>& chi) {
    Concentrations c;
    c.receptors = receptors;
    c.records = static_cast<std::int32_t>(chi.size()) / receptors;
    c.chi = chi;
    return c;
}

std::vector<model::HourStamp> hoursOfDay(std::int32_t day, std::int32_t first, std::int32_t last) {
    std::vector<model::HourStamp> hours;
    for (std::int32_t h = first; h <= last; ++h) hours.push_back({88, day, h});
    return hours;
}

// A block is short with fewer than three quarters of its hours.
TEST(Blocks, ShortBelowThreeQuartersOfTheirHours) {
    struct Case {
        std::int32_t hours, present;
        bool isShort;
    };
    for (const Case c : {Case{24, 18, false}, Case{24, 17, true}, Case{8, 6, false}, Case{8, 5, true},
                         Case{3, 3, false}, Case{3, 2, true}, Case{1, 1, false}}) {
        results::Period period;
        period.count = c.present;
        period.nominal = c.hours;
        EXPECT_EQ(period.isShort(), c.isShort) << c.present << " of " << c.hours;
    }
}

TEST(Blocks, FollowTheClockAndNotTheRecordCount) {
    // Hours 2 to 9 of a day: the 8-hour blocks are hours 2-8 (7 present)
    // and hour 9 alone, ending at hours 8 and 16.
    const auto hours = hoursOfDay(100, 2, 9);
    const Timeline timeline = Timeline::dated(hours, 8, 1);
    const auto series = results::blockSeries(values(1, {1, 2, 3, 4, 5, 6, 7, 8}), timeline, 8);
    ASSERT_EQ(series.periods.size(), 2u);
    EXPECT_EQ(series.periods[0].count, 7);
    EXPECT_EQ(series.periods[0].end.stamp.hour, 8);
    EXPECT_FLOAT_EQ(series.values[0], 4.0f);  // the mean of the hours present
    EXPECT_EQ(series.periods[1].count, 1);
    EXPECT_EQ(series.periods[1].end.stamp.hour, 16);
    EXPECT_TRUE(series.periods[1].isShort());
    // The same hour again later (a file of two years) starts a block of its own.
    auto twice = hoursOfDay(100, 1, 3);
    twice.insert(twice.end(), {{88, 100, 1}, {88, 100, 2}});
    const auto repeated = results::blockSeries(values(1, {1, 1, 1, 5, 5}), Timeline::dated(twice, 5, 1), 3);
    ASSERT_EQ(repeated.periods.size(), 2u);
    EXPECT_FLOAT_EQ(repeated.values[1], 5.0f);
}

// A file that counts its hours 0 to 23: hour 00 ends the day before, so a
// day's 24 hours are its hours 1 to 23 and the next day's hour 00, and the
// first record (hour 00 of 1 January) is the last hour of the year before.
TEST(Blocks, HourZeroEndsTheDayBefore) {
    std::vector<model::HourStamp> hours = hoursOfDay(1, 0, 23);
    for (auto& h : hours) h.year = 89;
    for (std::int32_t h = 0; h <= 23; ++h) hours.push_back({89, 2, h});
    std::vector<float> chi(hours.size(), 1.0f);
    chi[24] = 49.0f;  // hour 00 of 2 January: the last hour of 1 January
    const Timeline timeline = Timeline::dated(hours, static_cast<std::int32_t>(hours.size()), 1);
    const auto daily = results::blockSeries(values(1, chi), timeline, 24);
    ASSERT_EQ(daily.periods.size(), 3u);
    EXPECT_EQ(daily.periods[0].count, 1);
    EXPECT_EQ(daily.periods[0].end.stamp, (model::HourStamp{88, 366, 24}));
    EXPECT_EQ(daily.periods[1].count, 24);
    EXPECT_FALSE(daily.periods[1].isShort());
    EXPECT_EQ(daily.periods[1].end.stamp, (model::HourStamp{89, 1, 24}));
    EXPECT_FLOAT_EQ(daily.values[1], 3.0f);  // (23 + 49) / 24
    EXPECT_EQ(daily.periods[2].count, 23);
    const auto maxima = results::dailyMaximumSeries(values(1, chi), timeline);
    ASSERT_EQ(maxima.periods.size(), 3u);
    EXPECT_FLOAT_EQ(maxima.values[1], 49.0f);
    EXPECT_EQ(maxima.atRecord[1], 24);
}

TEST(Ranks, EqualValuesKeepTheEarlierPeriodFirst) {
    // Two receptors over five hours; receptor 2 has three equal highest values.
    const auto hours = hoursOfDay(1, 1, 5);
    const auto series = results::blockSeries(values(2, {1, 7, 2, 9, 3, 9, 2, 9, 1, 4}), Timeline::dated(hours, 5, 1), 1);
    const auto ranks = results::rankReceptors(series, 2, 4, std::nullopt);
    EXPECT_EQ(ranks.at(0, 1).period, 2);  // 3 at hour 3
    EXPECT_EQ(ranks.at(0, 2).period, 1);
    EXPECT_EQ(ranks.at(0, 3).period, 3);  // 2 at hours 2 and 4: the earlier first
    EXPECT_EQ(ranks.at(0, 4).period, 0);
    EXPECT_EQ(ranks.at(1, 1).period, 1);
    EXPECT_EQ(ranks.at(1, 2).period, 2);
    EXPECT_EQ(ranks.at(1, 3).period, 3);
    EXPECT_EQ(ranks.at(1, 4).period, 0);

    // Overall: by value, then period, then receptor.
    const auto top = results::topValues(series, 2, 4);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0].receptorIndex, 1);
    EXPECT_EQ(top[0].period, 1);
    EXPECT_EQ(top[1].period, 2);
    EXPECT_EQ(top[2].period, 3);
    EXPECT_EQ(top[3].period, 0);
    const auto same = results::blockSeries(values(2, {5, 5}), Timeline::dated(hoursOfDay(1, 1, 1), 1, 1), 1);
    const auto both = results::topValues(same, 2, 2);
    EXPECT_EQ(both[0].receptorIndex, 0);
    EXPECT_EQ(both[1].receptorIndex, 1);
}

TEST(Ranks, CountValuesAtOrAboveTheThreshold) {
    // 0.5 g/m3 is 500000 ug/m3 exactly.
    const auto series = results::blockSeries(values(1, {0.5f, 0.25f, 0.75f}),
                                             Timeline::dated(hoursOfDay(1, 1, 3), 3, 1), 1);
    EXPECT_EQ(results::rankReceptors(series, 1, 1, 500000.0f).atOrAbove[0], 2);
    EXPECT_TRUE(results::rankReceptors(series, 1, 1, std::nullopt).atOrAbove.empty());
}

TEST(DailyMaxima, TakeTheEarliestOfEqualHighestHours) {
    const auto hours = hoursOfDay(1, 1, 4);
    const auto series = results::dailyMaximumSeries(values(1, {2, 6, 6, 1}), Timeline::dated(hours, 4, 1));
    ASSERT_EQ(series.periods.size(), 1u);
    EXPECT_FLOAT_EQ(series.values[0], 6.0f);
    EXPECT_EQ(series.atRecord[0], 1);
    EXPECT_TRUE(series.periods[0].isShort());  // 4 of 24 hours
}

TEST(RunningAverages, AreDatedByTheHourTheyEndAt) {
    // A file written by AVERAGE over 3 hours: record 1 is the mean of hours
    // 1 to 3 and is dated by the third hour of the meteorological file.
    const auto hours = hoursOfDay(10, 1, 6);
    const Timeline timeline = Timeline::dated(hours, 4, 3);
    EXPECT_EQ(timeline.at(0).stamp.hour, 3);
    EXPECT_EQ(timeline.at(0).caseHour, 3);
    EXPECT_EQ(timeline.at(3).stamp.hour, 6);
    const Timeline counted = Timeline::counted(4, 3);
    EXPECT_EQ(results::dateText(counted.at(0)), "hour 3");
    EXPECT_THROW(results::blockSeries(values(1, {1, 2, 3, 4}), timeline, 3), std::invalid_argument);
}

}  // namespace
