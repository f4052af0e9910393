// Numbers for people: decimals as needed, significant digits, and the
// round numbers of scales, axes, grid cells and contour levels.
#include "tools/number_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(NumberText, DecimalsAsNeededAndSignificantDigits) {
    EXPECT_EQ(tools::decimalText(12.50, 2), "12.5");
    EXPECT_EQ(tools::decimalText(-3.0, 2), "-3");
    EXPECT_EQ(tools::decimalText(-0.001, 2), "0");
    EXPECT_EQ(tools::decimalText(2.0625, 3), "2.062");  // a tie to the even digit, as printf rounds it
    EXPECT_EQ(tools::significant(437.2961, 4), "437.3");
    EXPECT_EQ(tools::significant(0.0123456, 3), "0.0123");
    EXPECT_EQ(tools::significant(12345.0, 3), "12345");
    EXPECT_EQ(tools::significant(3.0e-9, 4), "3e-09");  // more than 8 decimals: an exponent
    EXPECT_EQ(tools::significant(3.4028235e44, 4), "3.403e+44");  // and more than 15 digits
    EXPECT_EQ(tools::significant(-1.0e15, 4), "-1e+15");
    EXPECT_EQ(tools::significant(9.99e14, 3), "999000000000000");
    EXPECT_EQ(tools::significant(0.0, 4), "0");
    EXPECT_EQ(tools::compact(300.0, 4), "300");
    EXPECT_EQ(tools::compact(2.5, 4), "2.5");
}

TEST(RoundNumbers, DownAndUpToTheStepsOfAPowerOfTen) {
    struct Case {
        double value;
        double down125, down1225, up;
    };
    for (const Case c : {Case{7.3, 5.0, 5.0, 8.0}, Case{2.6, 2.0, 2.5, 3.0}, Case{0.011, 0.01, 0.01, 0.012},
                         Case{4000.0, 2000.0, 2500.0, 4000.0}, Case{19.999999999, 20.0, 20.0, 20.0}}) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(tools::roundDown(c.value, tools::oneTwoFive), c.down125);
        EXPECT_DOUBLE_EQ(tools::roundDown(c.value, tools::oneTwoTwoFiveFive), c.down1225);
        EXPECT_DOUBLE_EQ(tools::roundUp(c.value, tools::chartSteps), c.up);
    }
    // Within the tolerance below a round number counts as it.
    EXPECT_DOUBLE_EQ(tools::roundDown(1.99995, tools::oneTwoFive), 1.0);
    EXPECT_DOUBLE_EQ(tools::roundDown(1.99995, tools::oneTwoFive, 1e-4), 2.0);
    EXPECT_DOUBLE_EQ(tools::roundUp(0.0, tools::chartSteps), 1.0);
}

TEST(NiceLevels, AreRoundAndSpanTheValues) {
    struct Case {
        std::vector<double> values;
        std::vector<double> levels;
    };
    const std::vector<Case> cases{
        {{0.0, 3.0, 634.4}, {10, 20, 50, 100, 200, 500}},       // down to a hundredth of the highest
        {{2.0, 30.0, 150.0}, {5, 10, 20, 50, 100}},               // above the lowest value
        {{50.0, 437.0}, {100, 150, 200, 250, 300, 350, 400}},     // too few round ones: a round step
        {{0.3, 0.3}, {0.3}},                                      // all equal: the value itself
        {{0.0, 0.0}, {}},                                         // nothing above 0: no levels
    };
    for (const Case& c : cases) {
        const std::vector<double> levels = tools::niceLevels(c.values);
        ASSERT_EQ(levels.size(), c.levels.size());
        for (std::size_t k = 0; k < levels.size(); ++k) EXPECT_DOUBLE_EQ(levels[k], c.levels[k]);
    }
}

// Concentrations of either sign up to 3.4E38 g/m3 (1E6 times that in
// ug/m3), pairs a few units of the last place apart, and the ends of 64-bit
// reals: the levels end, rise, are finite and lie in the values' span.
TEST(NiceLevels, EndForEveryFiniteValue) {
    std::vector<double> magnitudes{std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                                   std::numeric_limits<double>::max()};
    for (double grams = 1.0e-45; grams < 3.5e38; grams *= 1.0e3) magnitudes.push_back(grams * 1.0e6);
    magnitudes.push_back(3.4028235e38 * 1.0e6);
    for (const double m : magnitudes) {
        const double near = std::nextafter(std::nextafter(m, 2.0 * m), 2.0 * m);
        const std::vector<std::vector<double>> cases{{m}, {0.0, m}, {-m, m}, {m, near}, {-m, 0.0}, {-m, -m / 2.0},
                                                    {-std::numeric_limits<double>::max(), m}};
        for (const std::vector<double>& values : cases) {
            SCOPED_TRACE(testing::PrintToString(values));
            const std::vector<double> levels = tools::niceLevels(values);
            const double highest = *std::max_element(values.begin(), values.end());
            if (highest <= 0.0) {
                EXPECT_TRUE(levels.empty());
                continue;
            }
            ASSERT_FALSE(levels.empty());
            EXPECT_LE(levels.size(), 16u);
            for (std::size_t k = 0; k < levels.size(); ++k) {
                EXPECT_TRUE(std::isfinite(levels[k]));
                EXPECT_LE(levels[k], highest * (1.0 + 1e-11));
                if (k > 0) {
                    EXPECT_GT(levels[k], levels[k - 1]);
                }
            }
        }
    }
    // What is not a number is left out.
    EXPECT_EQ(tools::niceLevels({std::nan(""), std::numeric_limits<double>::infinity(), 2.0, 30.0, 150.0}),
              (std::vector<double>{5, 10, 20, 50, 100}));
    EXPECT_TRUE(tools::niceLevels({-std::numeric_limits<double>::infinity(), std::nan("")}).empty());
}

}  // namespace
