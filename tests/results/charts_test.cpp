// The weather charts' counting: wind sectors and speed classes, stability
// classes.
#include "results/charts.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

common::ConcentrationHeader wind(std::int32_t dir, std::int32_t spd, std::int32_t stab = 4) {
    return {800, dir, stab, spd};
}

TEST(WindRose, SectorsAreCentredOnTheCompassPointsAndSpeedsFallInClasses) {
    struct Case {
        std::int32_t dir, spd;
        std::size_t sector, speedClass;
    };
    for (const Case c : {Case{0, 1, 0, 0}, Case{360, 2, 0, 0}, Case{11, 3, 0, 1}, Case{12, 4, 1, 1},
                         Case{349, 5, 0, 2}, Case{348, 6, 15, 2}, Case{90, 7, 4, 3}, Case{180, 9, 8, 3},
                         Case{270, 10, 12, 4}, Case{225, 25, 10, 4}}) {
        const results::WindShares shares = results::windShares({wind(c.dir, c.spd)});
        EXPECT_DOUBLE_EQ(shares[c.sector][c.speedClass], 1.0) << "DIR " << c.dir << " SPD " << c.spd;
    }
    const results::WindShares half = results::windShares({wind(0, 1), wind(180, 1)});
    EXPECT_DOUBLE_EQ(half[0][0], 0.5);
    EXPECT_DOUBLE_EQ(half[8][0], 0.5);
}

TEST(Stability, SharesOfTheClassesAndOfTheRest) {
    const results::StabilityShares shares =
        results::stabilityShares({wind(0, 1, 1), wind(0, 1, 6), wind(0, 1, 6), wind(0, 1, 0)});
    EXPECT_DOUBLE_EQ(shares.share[0], 0.25);
    EXPECT_DOUBLE_EQ(shares.share[5], 0.5);
    EXPECT_DOUBLE_EQ(shares.outside, 0.25);
}

}  // namespace
