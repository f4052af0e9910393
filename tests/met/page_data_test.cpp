/*
 * Hand-built preparations go through met::pageData, and the wind rose, the class counts and the
 * daily mixing heights that come back are compared with values worked by hand. No file is read:
 * one test fills the run's hours, the other its days, and each checks the part of the page drawn
 * from them.
 */
#include "met/page_data.hpp"

#include <gtest/gtest.h>

namespace {

met::PreparedHour hour(int month, int h, double from, float speed, std::int32_t stability) {
    met::PreparedHour prepared;
    prepared.date = {1988, month, 1};
    prepared.hour = h;
    prepared.windSpeed = speed;
    // The rose is built from the flow vector, the direction the air moves towards, so the wind's
    // origin is turned round here and must come back as its own sector: 180 as sector 8.
    prepared.flowSpread = static_cast<float>(met::flowVector(from));
    prepared.stabilityClass = stability;
    return prepared;
}

TEST(PageData, RoseSectorsSpeedsAndClasses) {
    met::Preparation run;
    run.hours = {
        hour(1, 1, 360.0, 1.9f, 6),  // north, the lowest speed class
        hour(1, 2, 11.0, 2.0f, 5),   // still north: sectors are centred on it
        hour(1, 3, 12.0, 8.5f, 4),   // north-north-east, the highest class
        hour(2, 3, 349.0, 3.0f, 9),  // north again, from the other side; no class
        hour(2, 4, 180.0, 5.0f, 1),  // south
    };
    run.hours[1].calm = false;
    met::PreparedHour calm = hour(2, 5, 200.0, 1.0f, 6);
    calm.calm = true;
    run.hours.push_back(calm);
    met::PreparedHour noWind = hour(2, 6, 0.0, met::missingSpeed, 9);
    run.hours.push_back(noWind);

    // Sectors are 22.5 degrees wide, so north runs from 348.75 to 11.25 and takes 11 and 349 but
    // not 12. The calm and the hour without wind stay out of the rose, which leaves 5 of the 7
    // hours.
    const met::PageData page = met::pageData(run);
    EXPECT_EQ(page.rose[0][0], 1);
    EXPECT_EQ(page.rose[0][1], 2);
    EXPECT_EQ(page.rose[1][4], 1);
    EXPECT_EQ(page.rose[8][2], 1);
    EXPECT_EQ(page.roseHours, 5);
    EXPECT_EQ(page.calms, 1);
    EXPECT_EQ(page.classesByMonth[0][5], 1);
    EXPECT_EQ(page.classesByMonth[1][6], 2);  // the missing classes
    EXPECT_EQ(page.classesByHour[2][3], 1);
    EXPECT_EQ(page.classesByHour[2][6], 1);
}

TEST(PageData, MixingHeightsOfEachDay) {
    met::Preparation run;
    pre::DayRecord day;
    day.dayValue = 61.0f;
    // The markers must not count as heights, and the first value of each pair is the one charted:
    // 1400 is the highest, not 1500.
    day.mixingHeight.fill({met::missingMixingHeight, met::missingMixingHeight});
    day.mixingHeight[3] = {250.0f, 300.0f};
    day.mixingHeight[14] = {1400.0f, 1500.0f};
    pre::DayRecord empty = day;
    empty.dayValue = 62.0f;
    empty.mixingHeight.fill({met::missingMixingHeight, met::missingMixingHeight});
    run.days = {day, empty};
    const met::PageData page = met::pageData(run);
    ASSERT_EQ(page.mixing.size(), 2u);
    EXPECT_EQ(page.mixing[0].day, 61);
    EXPECT_EQ(page.mixing[0].lowest, 250.0f);
    EXPECT_EQ(page.mixing[0].highest, 1400.0f);
    EXPECT_FALSE(page.mixing[1].lowest.has_value());
}

}  // namespace
