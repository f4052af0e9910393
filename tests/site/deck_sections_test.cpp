// The cards kobu-site writes, field by field in the model's columns.
#include "site/deck_sections.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "site/diagnostics.hpp"
#include "site_fixture.hpp"

namespace {

using site_testing::expectCardFits;
using site_testing::expectSectionsFit;

// Holds the site sections to the fixed columns in which the model reads them. The column check is
// itself tried first, on cards broken on purpose, since the later tests lean on it. Sections are
// then written into a string through one helper, split into lines and compared card by card. The
// last test follows large values, for which a column gives up decimals so that a blank stays
// before each number.
std::string written(const std::function<void(common::TextOutput&)>& write) {
    std::ostringstream text;
    common::TextOutput out(text, 0);
    write(out);
    return text.str();
}

TEST(DeckSections, TheCheckOfTheCardsCatchesWhatTheModelWouldMisread) {
    // The check used on every section in these tests: each of these cards
    // would be read otherwise than meant, or warned about, and fails it once.
    std::string pair = " 10       ";
    // Ten columns of direction and blanks and ten fields of seven make a card of 80 columns.
    for (int j = 0; j < 10; ++j) pair += "  -1.00";
    expectCardFits(pair, "I3, 7X, 10F7.2", "a good card");
    std::string implied = pair;
    // Offset 10 is column 11, the first F7.2 field. Without a point, Fortran would take the last
    // two digits as decimals and read 150 as 1.50.
    implied.replace(10, 7, "    150");
    EXPECT_NONFATAL_FAILURE(expectCardFits(implied, "I3, 7X, 10F7.2", "implied decimals"), "'.'");
    std::string skipped = pair;
    skipped[4] = 'x';
    EXPECT_NONFATAL_FAILURE(expectCardFits(skipped, "I3, 7X, 10F7.2", "skipped columns"), "columns 4-10");
    // The second number fills all ten columns of its field, so it runs on from the first.
    EXPECT_NONFATAL_FAILURE(expectCardFits("   1234.561234567.89", "2F10.3", "numbers touching"), "no blank before");
    EXPECT_NONFATAL_FAILURE(expectCardFits("  1000.000    50.000  more", "2F10.3", "beyond the layout"),
                            "beyond column 20");
    EXPECT_NONFATAL_FAILURE(expectCardFits("R1           512.174  5112.985  1051.030 R1\tKM", "A4, 6X, 3F10.0, 8A4", "a tab"),
                            "'\\t'");
}

TEST(DeckSections, TheThreeSectionsInTheModelsColumns) {
    site::SourceCard source{512.0f, 5112.0f, 984.742f, "SO2"};
    const std::vector<site::StackCard> stacks{{"U1", 152.4f, 6.1f, 22.0f, 415.0f, 450.0f},
                                              {"AUX", 61.0f, 2.5f, 12.0f, 450.0f, 40.0f}};
    const std::vector<site::ReceptorCard> receptors{{512.174f, 5112.985f, 1051.03f, "R1KM010"},
                                                    {-3.5f, 0.0f, 0.0f, "A NAME OF THIRTY-TWO CHARACTERS!"}};
    site::TerrainCards terrain;
    terrain.beginningHeight = 1069.972f;
    terrain.contourIncrement = 40.154f;
    terrain.contours = 20;
    // Row i gets i % 21 + 1 distances, at most 20: one for i = 0, all 20 for i = 19 and 20, and
    // one again for i = 21. Full, partial and nearly empty rows are all written.
    for (std::size_t i = 0; i < 36; ++i)
        for (std::size_t j = 0; j < 20; ++j)
            terrain.hundredths[i][j] = j <= i % 21 ? static_cast<std::int32_t>(50 * j + i) : site::notReached;
    terrain.hundredths[35].fill(99999);  // the largest distance of F7.2 with a blank before it
    const std::string sections = written([&](common::TextOutput& out) {
        site::writeStacksSection(out, source, stacks);
        site::writePointsSection(out, receptors);
        site::writeTerrainSection(out, terrain);
    });
    expectSectionsFit(sections);
    const auto cards = testing_support::lines(sections);
    // Five cards for the stacks (heading, source, two stacks, one more), four for the points, and
    // 74 for the terrain: heading, heights and two cards for each of 36 directions.
    ASSERT_EQ(cards.size(), 5u + 4u + 74u);
    EXPECT_EQ(cards[1], "   512.000  5112.000   984.742SO2 ");
    EXPECT_EQ(cards[2], "U1           152.400     6.100    22.000   415.000   450.000");
    EXPECT_EQ(cards[5], "POINTS");
    // The name from column 41, as the model reads it.
    EXPECT_EQ(cards[6], "R1           512.174  5112.985  1051.030R1KM010                         ");
    EXPECT_EQ(cards[7], "R2            -3.500      .000      .000A NAME OF THIRTY-TWO CHARACTERS!");
    EXPECT_EQ(cards[9], "TERRAIN");
    EXPECT_EQ(cards[10], "  1069.972    40.154");
    EXPECT_EQ(cards[11], " 10           .00  -1.00  -1.00  -1.00  -1.00  -1.00  -1.00  -1.00  -1.00  -1.00");
    // The second card of a direction leaves the first ten columns blank.
    EXPECT_EQ(cards[12], "            -1.00  -1.00  -1.00  -1.00  -1.00  -1.00  -1.00  -1.00  -1.00  -1.00");
    // The last direction starts at card 11 + 2 * 35 = 81.
    EXPECT_EQ(cards[81], "360        999.99 999.99 999.99 999.99 999.99 999.99 999.99 999.99 999.99 999.99");
    EXPECT_TRUE(sections.ends_with("999.99\r\n"));
}

TEST(DeckSections, ColumnsOfLargeValuesKeepABlankBeforeTheirNumber) {
    // Receptors in metres of UTM (PR001 = 1): northings need fewer decimals
    // than the card's three.
    const std::vector<site::ReceptorCard> receptors{{512174.25f, 5112985.5f, 321.5f, "R1KM010"},
                                                    {-99999.5f, 99.0f, 28000.25f, "FAR"}};
    const std::string sections = written([&](common::TextOutput& out) { site::writePointsSection(out, receptors); });
    const auto cards = testing_support::lines(sections);
    // The heading and the last card are no receptors, so the loop passes over both.
    for (std::size_t k = 1; k + 1 < cards.size(); ++k)
        expectCardFits(cards[k], "A4, 6X, 3F10.0, 8A4", "receptor " + std::to_string(k));
    // With three decimals 512174.250 would fill all ten columns; two leave the blank.
    EXPECT_EQ(cards[1].substr(10, 30), " 512174.25 5112985.5   321.500");
    // Receptors share the decimals of their column: 99.0 has one because 5112985.5 above it has
    // room for no more.
    EXPECT_EQ(cards[2].substr(10, 30), " -99999.50      99.0 28000.250");
    // Each column on its own; the decimals of a value as the model reads it.
    struct Case {
        float value;
        int decimals;
        float read;
    };
    // The sign takes a column too: 123456.78 keeps two decimals, its negative only one and is read
    // back as -123456.8.
    for (const Case c : {Case{984.7424f, 3, 984.742f}, Case{123456.78f, 2, 123456.78f}, Case{-123456.78f, 1, -123456.8f},
                         Case{5112985.5f, 1, 5112985.5f}, Case{99999992.0f, 0, 99999992.0f}, Case{0.0004f, 3, 0.0f}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(site::fieldDecimals(c.value, 10, "a value"), c.decimals);
        EXPECT_EQ(site::asWritten(c.value, 10, c.decimals), c.read);
    }
    EXPECT_THROW(site::fieldDecimals(1.0e9f, 10, "a value"), site::SiteError);
    // Even with no decimals, the sign, eight digits and the point take all ten columns, so no
    // blank is left and the value is refused.
    EXPECT_THROW(site::fieldDecimals(-99999992.0f, 10, "a value"), site::SiteError);
}

}  // namespace
