// The table of one ray: where the ground first reaches a height, and the
// distances rounded and spread as the model needs them.
#include "site/terrain_rays.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace {

using site::firstReach;
using site::notReached;
using site::RayProfile;
using site::tableDistances;

constexpr double gap = std::numeric_limits<double>::quiet_NaN();

TEST(FirstReach, WhereTheGroundCrossesTheHeight) {
    const RayProfile ray{10.0, {100.0, 100.0, 110.0, 130.0, 125.0, 150.0}};
    struct Case {
        double height;
        std::optional<double> metres;
    };
    const Case cases[] = {
        {100.0, 0.0},    // the ground at the source is that high already
        {90.0, 0.0},     // a contour below the ground at the source
        {105.0, 15.0},   // half way between the samples at 10 m and 20 m
        {110.0, 20.0},   // on a sample
        {120.0, 25.0},   //
        {128.0, 29.0},   // the first crossing; the dip after it does not count
        {140.0, 46.0},   // after the dip: from the last sample below, 125 m at 40 m
        {150.0, 50.0},   // the last sample
        {150.5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const auto reach = firstReach(ray, c.height);
        ASSERT_EQ(reach.has_value(), c.metres.has_value());
        if (reach) {
            EXPECT_NEAR(*reach, *c.metres, 1e-9);
        }
    }
}

TEST(FirstReach, SamplesWithoutDataArePassedOver) {
    // The ground is taken as straight from 10 m (100) to 40 m (160).
    const RayProfile ray{10.0, {90.0, 100.0, gap, gap, 160.0}};
    EXPECT_NEAR(*firstReach(ray, 130.0), 25.0, 1e-9);
    // With no data before the first sample at or above the height, that
    // sample's distance.
    const RayProfile late{10.0, {gap, gap, 120.0}};
    EXPECT_NEAR(*firstReach(late, 110.0), 20.0, 1e-9);
    const RayProfile none{10.0, {gap, gap, gap}};
    EXPECT_FALSE(firstReach(none, 0.0));
}

TEST(TableDistances, RoundedToHundredthsOfAKmAndEndedByANegativeDistance) {
    using Reach = std::vector<std::optional<double>>;
    struct Case {
        const char* what;
        Reach metres;
        std::vector<std::int32_t> expected;  // the first fields; the rest are notReached
    };
    const Case cases[] = {
        {"nearest hundredth, halves away from zero", {1234.0, 1235.0, 2004.9}, {123, 124, 200}},
        {"a first distance of 0 is kept", {0.0, 1.0, 900.0}, {0, 1, 90}},
        {"equal first reaches spread by 0.01 km", {1000.0, 1001.0, 1002.0, 1500.0}, {100, 101, 102, 150}},
        {"a spread pushes the next ones on", {1000.0, 1000.0, 1000.0, 1014.0, 1030.0}, {100, 101, 102, 103, 104}},
        {"the first contour not reached ends the list", {500.0, std::nullopt, 700.0}, {50, notReached, notReached}},
        {"none reached", {std::nullopt}, {notReached}},
        {"no contours", {}, {notReached}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto row = tableDistances(c.metres);
        for (std::size_t j = 0; j < row.size(); ++j) {
            const std::int32_t expected = j < c.expected.size() ? c.expected[j] : notReached;
            EXPECT_EQ(row[j], expected) << "contour " << j + 1;
        }
    }
}

TEST(TableDistances, AllTwentyContoursInOneStepStillIncrease) {
    std::vector<std::optional<double>> metres(20, 3000.0);
    const auto row = tableDistances(metres);
    for (std::size_t j = 0; j < row.size(); ++j) EXPECT_EQ(row[j], 300 + static_cast<std::int32_t>(j));
}

TEST(Rays, TheModelsDirections) {
    // Wind from the west (270) blows towards the east; from the north (360)
    // towards the south; from the east (90) towards the west.
    struct Case {
        int direction;
        double x, y;
    };
    for (const Case c : {Case{27, 1.0, 0.0}, Case{36, 0.0, -1.0}, Case{9, -1.0, 0.0}, Case{18, 0.0, 1.0},
                         Case{1, -std::sin(10.0 * std::numbers::pi / 180.0), -std::cos(10.0 * std::numbers::pi / 180.0)}}) {
        const site::Point ray = site::rayDirection(c.direction);
        EXPECT_NEAR(ray.x, c.x, 1e-12) << c.direction;
        EXPECT_NEAR(ray.y, c.y, 1e-12) << c.direction;
    }
    EXPECT_EQ(site::stepsCovering(5000.0, 10.0), 500);
    EXPECT_EQ(site::stepsCovering(5000.0, 11.0), 455);  // steps of 10.99 m
}

}  // namespace
