// Numbers for people: decimals as needed, significant digits, and the
// round numbers of scales, axes, grid cells and contour levels.
#include "tools/number_text.hpp"

#include <gtest/gtest.h>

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

}  // namespace
