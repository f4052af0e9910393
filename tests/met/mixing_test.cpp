#include "met/mixing.hpp"

#include <gtest/gtest.h>

#include "met/errors.hpp"
#include "met_fixture.hpp"

namespace {

// Three levels, worked by hand with kappa = 0.2857:
//   1000 hPa,  200 m, 10 C: theta = 283.15 K
//    900 hPa, 1100 m,  5 C: theta = 278.15 (1000/900)^0.2857 = 286.650 K
//    800 hPa, 2100 m,  0 C: theta = 273.15 (1000/800)^0.2857 = 291.131 K
met::Sounding handSounding() { return {0.0, 2, {{1000.0, 200.0, 10.0}, {900.0, 1100.0, 5.0}, {800.0, 2100.0, 0.0}}}; }

TEST(Holzworth, HeightsOfASoundingWorkedByHand) {
    const met::Sounding sounding = handSounding();
    // Morning: 8 C + 5 C = 13 C, theta 286.15 K, between the first two
    // levels: 200 + 900 (286.15 - 283.15) / (286.650 - 283.15) = 971.4 m,
    // 771.4 m above the first level.
    EXPECT_NEAR(*met::holzworthHeight(sounding, 8.0 + 5.0), 771.4, 0.1);
    // Afternoon: 16 C, theta 289.15 K, between the upper two:
    // 1100 + 1000 (289.15 - 286.650) / (291.131 - 286.650) = 1657.9 m.
    EXPECT_NEAR(*met::holzworthHeight(sounding, 16.0), 1457.9, 0.1);
    // No warmer than the first level: the height is 0.
    EXPECT_EQ(*met::holzworthHeight(sounding, 10.0), 0.0);
    // Warmer than the whole sounding: no height.
    EXPECT_FALSE(met::holzworthHeight(sounding, 25.0).has_value());
}

TEST(Holzworth, ThePotentialTemperatureFromTheFirstLevelsPressure) {
    // The same sounding 100 hPa higher up: the parcel of 13 C at 900 hPa
    // has theta 286.15 (1000/900)^0.2857 = 294.894 K; the levels 291.803,
    // 296.460 and 302.452 K; so 900 (294.894 - 291.803) / (296.460 - 291.803)
    // = 597.5 m above the first level.
    met::Sounding high = handSounding();
    for (met::SoundingLevel& level : high.levels) level.pressure -= 100.0;
    EXPECT_NEAR(*met::holzworthHeight(high, 13.0), 597.5, 0.1);
}

TEST(Soundings, NearestWithinTheWindow) {
    const std::vector<met::Sounding> soundings{{0.0, 2, {}}, {12.0, 9, {}}, {24.0, 15, {}}};
    EXPECT_EQ(met::nearestSounding(soundings, 7.0, 12.0), 1u);
    EXPECT_EQ(met::nearestSounding(soundings, 5.0, 12.0), 0u);
    EXPECT_FALSE(met::nearestSounding(soundings, 40.0, 12.0).has_value());
}

TEST(MixingInterpolation, AtItsAnchorsAndBetween) {
    std::vector<met::MixingAnchor> anchors;
    met::SunTimes first{met::SunTimes::Kind::risesAndSets, 6.5, 17.5};
    met::SunTimes second{met::SunTimes::Kind::risesAndSets, 6.6, 17.4};
    met::addDayAnchors(anchors, 0.0, first, 300.0, 1500.0);
    met::addDayAnchors(anchors, 24.0, second, 400.0, 1200.0);
    auto at = [&](double t) { return *met::mixingAt(anchors, t); };
    EXPECT_DOUBLE_EQ(at(2.0), 300.0);    // before the first sunrise: the first morning value
    EXPECT_DOUBLE_EQ(at(6.5), 300.0);    // sunrise
    EXPECT_DOUBLE_EQ(at(10.25), 900.0);  // half way to 14:00
    EXPECT_DOUBLE_EQ(at(14.0), 1500.0);
    EXPECT_DOUBLE_EQ(at(17.5), 1500.0);  // until sunset
    // From sunset linear in time to the next morning value at sunrise.
    EXPECT_NEAR(at(24.0), 1500.0 + (400.0 - 1500.0) * 6.5 / 13.1, 1e-9);
    EXPECT_DOUBLE_EQ(at(24.0 + 6.6), 400.0);
    EXPECT_DOUBLE_EQ(at(24.0 + 14.0), 1200.0);
    EXPECT_DOUBLE_EQ(at(24.0 + 23.0), 1200.0);  // after the last sunset: the last afternoon value

    // A missing height leaves the hours that need it missing, and no others.
    std::vector<met::MixingAnchor> gappy;
    met::addDayAnchors(gappy, 0.0, first, 300.0, std::nullopt);
    met::addDayAnchors(gappy, 24.0, second, 400.0, 1200.0);
    EXPECT_FALSE(met::mixingAt(gappy, 10.0).has_value());
    EXPECT_FALSE(met::mixingAt(gappy, 20.0).has_value());
    EXPECT_DOUBLE_EQ(*met::mixingAt(gappy, 5.0), 300.0);
    EXPECT_DOUBLE_EQ(*met::mixingAt(gappy, 24.0 + 14.0), 1200.0);
}

TEST(MixingFiles, ReadAndRefused) {
    met_testing::Files files;
    const auto days = met::readMixingFile(files.write("m.csv", "date,morning_m,afternoon_m\n1988-01-01,300,1500\n"
                                                               "1988-01-02,,1200\n"));
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(*days.at({1988, 1, 1}).afternoon, 1500.0);
    EXPECT_EQ(*days.at({1988, 1, 1}).urbanAfternoon, 1500.0);  // the rural values when none are given
    EXPECT_FALSE(days.at({1988, 1, 2}).morning.has_value());

    struct Bad {
        const char* text;
        long line;
        const char* message;
    };
    const Bad cases[] = {
        {"date,morning_m\n", 1, "no column 'afternoon_m'"},
        {"date,morning_m,afternoon_m\n1988-13-01,1,2\n", 2, "not YYYY-MM-DD"},
        {"date,morning_m,afternoon_m\n1988-01-01,1,2\n1988-01-01,3,4\n", 3, "given twice"},
        {"date,morning_m,afternoon_m\n1988-01-01,-5,2\n", 2, "outside its physical range"},
        {"date,morning_m,afternoon_m,urban_morning_m\n", 1, "come together"},
    };
    for (const Bad& bad : cases) {
        const std::string path = files.write("bad.csv", bad.text);
        met_testing::expectInputError([&] { met::readMixingFile(path); }, path, bad.line, bad.message);
    }
}

TEST(SoundingFiles, LevelsGroupedByTime) {
    met_testing::Files files;
    const auto soundings = met::readSoundings(files.write(
        "s.csv", "time_utc,pressure_hpa,height_m,temperature_c\n1988-01-01T12:00Z,1000,200,10\n"
                 "1988-01-01T12:00Z,900,1100,5\n1988-01-02T00:00Z,1000,200,8\n"));
    ASSERT_EQ(soundings.size(), 2u);
    EXPECT_EQ(soundings[0].levels.size(), 2u);
    EXPECT_DOUBLE_EQ(soundings[1].hoursUtc - soundings[0].hoursUtc, 12.0);
    const std::string upsideDown =
        files.write("u.csv", "time_utc,pressure_hpa,height_m,temperature_c\n1988-01-01T12:00Z,900,1100,5\n"
                             "1988-01-01T12:00Z,1000,200,10\n");
    met_testing::expectInputError([&] { met::readSoundings(upsideDown); }, upsideDown, 3, "not above the one before");
}

}  // namespace
