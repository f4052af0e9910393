/*
 * The three steps of Turner's method are checked apart from any observation file: speed to whole
 * knots, sky and sun to a net radiation index, and both together to a stability class. The key is
 * held here as a table of its own and compared cell by cell, while the index is tried on both
 * sides of its limits. Class 7 stays 7 at this level; writing it as 6 is left to the preparation.
 */
#include "met/turner.hpp"

#include <gtest/gtest.h>

#include <array>

#include "met/observations.hpp"

namespace {

// Turner's key as published: rows by speed in knots (0-1, 2-3, 4-5, 6, 7,
// 8-9, 10, 11, 12 and more), columns by net radiation index 4, 3, 2, 1, 0,
// -1, -2.
struct KeyRow {
    // Both ends are included, and the rows together cover 0 to 30 knots without a gap.
    int fromKnots;
    int toKnots;
    std::array<int, 7> classes;
};
// The last row stops at 30 only to give the loop an end; it stands for all higher speeds.
constexpr std::array<KeyRow, 9> publishedKey{{
    {0, 1, {1, 1, 2, 3, 4, 6, 7}},
    {2, 3, {1, 2, 2, 3, 4, 6, 7}},
    {4, 5, {1, 2, 3, 4, 4, 5, 6}},
    {6, 6, {2, 2, 3, 4, 4, 5, 6}},
    {7, 7, {2, 2, 3, 4, 4, 4, 5}},
    {8, 9, {2, 3, 3, 4, 4, 4, 5}},
    {10, 10, {3, 3, 4, 4, 4, 4, 5}},
    {11, 11, {3, 3, 4, 4, 4, 4, 4}},
    {12, 30, {3, 4, 4, 4, 4, 4, 4}},
}};

// Column 0 is index 4 and column 6 is index -2, hence 4 - column. At 5 kt with index -1, column 5
// of the third row gives class 5.
TEST(TurnerKey, EveryCellForEveryWholeKnot) {
    for (const KeyRow& row : publishedKey)
        for (int knots = row.fromKnots; knots <= row.toKnots; ++knots)
            for (int column = 0; column < 7; ++column)
                EXPECT_EQ(met::turnerClass(knots, 4 - column), row.classes[static_cast<std::size_t>(column)])
                    << knots << " kt, index " << 4 - column;
}

TEST(TurnerKey, KnotsRoundedFromMetresPerSecond) {
    // 1 kt = 0.514444 m/s; the integer part of kt + 0.5.
    EXPECT_EQ(met::wholeKnots(0.0), 0);
    // These two speeds lie on either side of half a knot: 0.486 + 0.5 is cut to 0 and 0.505 + 0.5
    // to 1. Plain truncation would give 0 for both.
    EXPECT_EQ(met::wholeKnots(0.25), 0);    // 0.486 kt
    EXPECT_EQ(met::wholeKnots(0.26), 1);    // 0.505 kt
    EXPECT_EQ(met::wholeKnots(1.0), 2);     // 1.94 kt
    EXPECT_EQ(met::wholeKnots(6.2), 12);    // 12.05 kt
    EXPECT_EQ(met::wholeKnots(5.9), 11);    // 11.47 kt
}

TEST(NetRadiationIndex, Boundaries) {
    const double low = met::lowCeilingM;    // 7000 ft
    const double high = met::highCeilingM;  // 16000 ft
    const double ft = 0.3048;
    const double none = met::unlimitedCeiling;
    struct Case {
        const char* what;
        bool night;
        double elevation;
        double cover;
        // Empty means the ceiling was not observed, which is not the same as an unlimited one. The
        // index is empty only where the rule needs that ceiling.
        std::optional<double> ceiling;
        std::optional<int> index;
    };
    // An elevation of 70 gives insolation class 4, from which cloud subtracts. At 6/10 the index
    // is 2 below 7000 ft, 3 from there up to 16000 ft, and 4 from 16000 ft. Overcast takes off one
    // more, so 7000 ft gives 2. By day the result stops at 1: an elevation of 10 starts at 1, and
    // low cloud would otherwise bring it to -1. A limit belongs to the lower insolation class, so
    // exactly 60 gives 3.
    const Case cases[] = {
        {"overcast below 7000 ft by day", false, 70.0, 10.0, 6999.0 * ft, 0},
        {"overcast below 7000 ft at night", true, -10.0, 10.0, 6999.0 * ft, 0},
        {"overcast at 7000 ft at night", true, -10.0, 10.0, 7000.0 * ft, -1},
        {"overcast at 7000 ft by day: 4 - 1 - 1", false, 70.0, 10.0, 7000.0 * ft, 2},
        {"overcast at 15999 ft by day", false, 70.0, 10.0, 15999.0 * ft, 2},
        {"overcast at 16000 ft by day: 4 - 1", false, 70.0, 10.0, 16000.0 * ft, 3},
        {"overcast unlimited by day", false, 70.0, 10.0, none, 3},
        {"night, 4/10", true, -5.0, 4.0, none, -2},
        {"night, just over 4/10", true, -5.0, 4.0001, none, -1},
        {"night, 5/10", true, -5.0, 5.0, none, -1},
        {"night needs no ceiling below 10/10", true, -5.0, 9.0, std::nullopt, -1},
        {"day, 5/10 takes the insolation class", false, 70.0, 5.0, low - 1.0, 4},
        {"day, just over 5/10 below 7000 ft: 4 - 2", false, 70.0, 5.0001, low - 1.0, 2},
        {"day, 6/10 below 7000 ft: 4 - 2", false, 70.0, 6.0, 6999.0 * ft, 2},
        {"day, 6/10 at 7000 ft: 4 - 1", false, 70.0, 6.0, 7000.0 * ft, 3},
        {"day, 6/10 at 15999 ft", false, 70.0, 6.0, 15999.0 * ft, 3},
        {"day, 6/10 at 16000 ft", false, 70.0, 6.0, 16000.0 * ft, 4},
        {"day, never below 1", false, 10.0, 9.0, low - 1.0, 1},
        {"insolation just above 60", false, 60.0001, 0.0, none, 4},
        {"insolation at 60", false, 60.0, 0.0, none, 3},
        {"insolation just above 35", false, 35.0001, 0.0, none, 3},
        {"insolation at 35", false, 35.0, 0.0, none, 2},
        {"insolation just above 15", false, 15.0001, 0.0, none, 2},
        {"insolation at 15", false, 15.0, 0.0, none, 1},
        {"overcast without a ceiling", true, -5.0, 10.0, std::nullopt, std::nullopt},
        {"day, cloudy without a ceiling", false, 50.0, 7.0, std::nullopt, std::nullopt},
        {"day, 5/10 needs no ceiling", false, 50.0, 5.0, std::nullopt, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(met::netRadiationIndex(c.night, c.elevation, c.cover, c.ceiling), c.index) << c.what;
    // The ceilings in metres are those of the method in feet.
    EXPECT_DOUBLE_EQ(low, 2133.6);
    // The cases at exactly 7000 and 16000 ft rely on this: a constant slightly above the product
    // would put them on the wrong side of the limit.
    EXPECT_DOUBLE_EQ(high, 4876.8);
}

}  // namespace
