#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "deck_runner.hpp"

namespace {

using deck_testing::cards;
using deck_testing::expectGolden;
using deck_testing::runDeck;

const char* const stopLine = "Stop - Program terminated.";

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string fields(const std::vector<std::string>& values, std::size_t first, std::size_t width) {
    std::string text;
    for (std::size_t i = first; i < values.size() && i < first + 10; ++i)
        text += std::string(width - values[i].size(), ' ') + values[i];
    return text;
}

// The two cards of a direction: the direction in columns 1-3, distances to
// contours 1-10 from column 11, then contours 11-20 from column 11 of the
// second card.
std::vector<std::string> pair(int direction, const std::vector<std::string>& distances) {
    std::string first = std::to_string(direction);
    first = std::string(3 - first.size(), ' ') + first + std::string(7, ' ') + fields(distances, 0, 7);
    return {first, std::string(10, ' ') + fields(distances, 10, 7)};
}

// A TERRAIN section whose directions have no usable contour unless given.
std::vector<std::string> terrain(const std::string& header, const std::map<int, std::vector<std::string>>& given) {
    std::vector<std::string> deck{"TERRAIN", header};
    for (int i = 1; i <= 36; ++i) {
        const auto found = given.find(10 * i);
        deck = deck + pair(10 * i, found != given.end() ? found->second : std::vector<std::string>{"-1."});
    }
    return deck;
}

const std::string header = "    200.00     50.00";

// PARAMETERS, STACKS and POINTS before the terrain: source at (1, 2) km.
std::vector<std::string> before(const std::vector<std::string>& receptors = {},
                                const std::vector<std::string>& parameters = {}) {
    return std::vector<std::string>{"PARA"} + parameters +
           std::vector<std::string>{"9999", "STAC", "     1.000     2.000   100.000SO2 ",
                                    "ONE       50.0      2.0       10.0      400.0     100.0", "9999", "POIN"} +
           receptors + std::vector<std::string>{"9999"};
}

std::string receptor(const std::string& x, const std::string& y) {
    return "R         " + std::string(10 - x.size(), ' ') + x + std::string(10 - y.size(), ' ') + y +
           "     1000.";
}

// The 55 map rows of the listing, each cut to its 55 cells.
std::vector<std::string> mapRows(const deck_testing::DeckRun& run) {
    const auto lines = run.lines();
    std::size_t title = 0;
    while (title < lines.size() && lines[title].rfind("\f\b \r  MAP OF USER-SPECIFIED TERRAIN", 0) != 0) ++title;
    std::vector<std::string> rows;
    if (title + 57 > lines.size()) {
        ADD_FAILURE() << "no terrain map in the listing";
        return rows;
    }
    for (std::size_t r = 0; r < 55; ++r) {
        const std::string& line = lines[title + 2 + r];
        std::string cells;
        for (std::size_t c = 0; c < 55; ++c) cells += line.at(5 + 2 * c);
        rows.push_back(cells);
    }
    return rows;
}

TEST(Terrain, TableAndMap) {
    // Directions without contours, with several, with twenty (over both
    // cards), with a distance written in hundredths; receptors on the map,
    // on a contour cell and off the map.  The map page is counted: the
    // end-of-run page that follows is page 6, not 5.
    const auto deck =
        before({receptor("1.5", "2."), receptor("10.", "10."), receptor("0.5", "1.75")}) +
        terrain(header, {
                            {40, {"75", "-100"}},
                            {90, {"0.5", "1.0", "1.5", "-1."}},
                            {180, {"0.1", "0.3", "-1."}},
                            {270, {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0", "1.1", "1.2",
                                   "-1."}},
                            {300, {"0.05", "0.10", "0.15", "0.20", "0.25", "0.30", "0.35", "0.40", "0.45", "0.50",
                                   "0.55", "0.60", "0.65", "0.70", "0.75", "0.80", "0.85", "0.90", "0.95", "1.00"}},
                            {360, {"0.2", "0.4", "-0.01"}},
                        }) +
        std::vector<std::string>{"END"};
    const auto run = runDeck(cards(deck));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.terrain.beginningHeight, 200.0f);
    EXPECT_EQ(run.terrain.contourIncrement, 50.0f);
    EXPECT_EQ(run.terrain.contourCount[0], 0.0f);
    EXPECT_EQ(run.terrain.contourCount[3], 1.0f);
    EXPECT_EQ(run.terrain.contourDistance[3][0], 0.75f);
    EXPECT_EQ(run.terrain.contourCount[26], 12.0f);
    EXPECT_EQ(run.terrain.contourDistance[26][11], 1.2f);
    EXPECT_EQ(run.terrain.contourCount[29], 20.0f);
    EXPECT_EQ(run.terrain.contourCount[35], 2.0f);
    EXPECT_EQ(run.pageNumber, 6);
    expectGolden(run, "terrain_map.txt", 4);

    // Direction 270 runs to the right of the source along its row, direction
    // 90 to the left, 180 up and 360 down; the receptor 500 m east of the
    // source covers the fifth contour of direction 270.
    const auto rows = mapRows(run);
    ASSERT_EQ(rows.size(), 55u);
    std::size_t row = 0;
    while (row < rows.size() && rows[row].find('+') == std::string::npos) ++row;
    ASSERT_LT(row, rows.size());
    const std::size_t column = rows[row].find('+');
    EXPECT_EQ(rows[row].substr(column), "+ A B C D * F G H I J K L");
    EXPECT_EQ(rows[row][0], 'C');
    std::string above;
    std::string below;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (r != row && rows[r][column] != ' ') (r < row ? above : below) += rows[r][column];
    EXPECT_EQ(above, "BA");  // direction 180 straight up
    EXPECT_EQ(below, "AB");  // direction 360 straight down
}

TEST(Terrain, ContourCounts) {
    const auto run = runDeck(cards(before() + terrain(header, {
                                                                  {10, {"0.5", "1.0", "-1"}},
                                                                  {20, {"0.", "0.01", "-5."}},
                                                                  {30, {"-0.01", "5.", "4."}},
                                                              }) +
                                   std::vector<std::string>{"END"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.terrain.contourCount[0], 2.0f);
    EXPECT_EQ(run.terrain.contourCount[1], 2.0f);  // a first distance of 0 is usable
    EXPECT_EQ(run.terrain.contourCount[2], 0.0f);  // nothing after a negative distance is checked
    EXPECT_EQ(run.terrain.contourDistance[2][2], 4.0f);
}

TEST(Terrain, NoContoursPutTheSourceBottomLeft) {
    // Extents stay 0 and both scales become 0.1 m: the source lands in
    // column 1 of row 55, and only a receptor within centimetres of it is
    // drawn (over the "+" when it is in the same cell).
    // 3 cm east and 5 cm north of the source: column 17, row 28; 10 cm east:
    // column 55 of the source's row; 20 cm east: off the map.
    const auto run = runDeck(cards(before({receptor("1.00003", "2.00005"), receptor("1.0001", "2."),
                                           receptor("1.0002", "2.")}) +
                                   terrain(header, {}) + std::vector<std::string>{"END"}));
    EXPECT_EQ(run.status, 0);
    const auto rows = mapRows(run);
    ASSERT_EQ(rows.size(), 55u);
    for (std::size_t r = 0; r < 54; ++r)
        EXPECT_EQ(rows[r], r == 27 ? std::string(16, ' ') + "*" + std::string(38, ' ') : std::string(55, ' '))
            << "row " << r + 1;
    EXPECT_EQ(rows[54], "+" + std::string(53, ' ') + "*");
    const auto lines = run.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "     DISTANCES FROM SOURCE (0,0):  XMIN =       .00 M,     XMAX =       .00 M,     YMIN =  "
                        "     .00 M,     YMAX =       .00 M"),
              lines.end());

    const auto covered = runDeck(cards(before({receptor("1.", "2.")}) + terrain(header, {}) +
                                       std::vector<std::string>{"END"}));
    EXPECT_EQ(mapRows(covered).at(54), "*" + std::string(54, ' '));
}

TEST(Terrain, ContoursAtAThousandMetresPerKilometreWhateverPr001) {
    // With PR001 = 1 (user units in metres) a receptor 500 units east of the
    // source lies on the 0.5 km contour of direction 270; the source card is
    // scaled by PR001 too.
    const std::vector<std::string> deck =
        std::vector<std::string>{"PARA", "PR001       1.", "9999", "STAC", "  1000.000  2000.000   100.000SO2 ",
                                 "9999", "POIN", receptor("1500.", "2000."), "9999"} +
        terrain(header, {{270, {"0.25", "0.5", "1.0", "-1."}}, {90, {"1.0", "-1."}}}) +
        std::vector<std::string>{"END"};
    const auto run = runDeck(cards(deck));
    EXPECT_EQ(run.status, 0);
    const auto rows = mapRows(run);
    ASSERT_EQ(rows.size(), 55u);
    std::size_t row = 0;
    while (row < rows.size() && rows[row].find('+') == std::string::npos) ++row;
    ASSERT_LT(row, rows.size());
    EXPECT_EQ(rows[row], std::string(27, ' ') + "+      A      *            C");
    // Direction 90 points left, but 180 / 57.2958 is a little less than pi:
    // its contour lies 1 mm above the source, which with a vertical extent
    // of only that is the row above.
    ASSERT_EQ(row, 54u);
    EXPECT_EQ(rows[row - 1], "A" + std::string(54, ' '));
}

TEST(Terrain, WithNoReceptorOnTheMapOnlyTheSourceIsMarked) {
    // Contours 1.2 km to the left (direction 90) and 2.8 km to the right
    // (270), 0.7 km up (180) and 1.3 km down (360): the map is 4000 m wide
    // and 2000 m high, and the source falls into column trunc(1200 / 4000 x
    // 54 + 1.5) = 17 and row 56 - trunc(1300 / 2000 x 54 + 1.5) = 20.  The
    // one receptor lies 30 km away, off the map.  Nothing else is marked:
    // not over the source when it stands at the deck's origin, and not at
    // the deck's origin (column 4, row 33) when the source stands 1 km east
    // and 0.5 km north of it.  (An unused receptor slot holds the deck's
    // origin.)
    const std::map<int, std::vector<std::string>> contours{
        {90, {"1.2", "-1."}}, {180, {"0.7", "-1."}}, {270, {"2.8", "-1."}}, {360, {"1.3", "-1."}}};
    for (const char* sourceCard : {"     0.000     0.000   100.000SO2 ", "     1.000     0.500   100.000SO2 "}) {
        SCOPED_TRACE(sourceCard);
        const std::vector<std::string> deck =
            std::vector<std::string>{"PARA", "9999", "STAC", sourceCard,
                                     "ONE       50.0      2.0       10.0      400.0     100.0", "9999", "POIN",
                                     receptor("30.", "30."), "9999"} +
            terrain(header, contours) + std::vector<std::string>{"END"};
        const auto run = runDeck(cards(deck));
        EXPECT_EQ(run.status, 0);
        const auto rows = mapRows(run);
        ASSERT_EQ(rows.size(), 55u);
        std::vector<std::string> expected(55, std::string(55, ' '));
        expected[19] = "A               +                                     A";
        expected[0][16] = 'A';
        expected[54][16] = 'A';
        EXPECT_EQ(rows, expected);
    }
}

struct FatalCase {
    const char* name;
    std::vector<std::string> terrainCards;
    std::vector<std::string> expected;  // the listing after the terrain page header
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> unusable(const std::string& message) {
    return {"", message, "", "", "*FATAL ERROR*", "",
            "EXECUTION TERMINATING DUE TO UNUSABLE SPECIFICATION IN TERRAIN SECTION.", stopLine};
}

const std::vector<std::string> readError{"",
                                         "",
                                         "*** READ ERROR IN TERRAIN ***",
                                         "",
                                         "",
                                         "*FATAL ERROR*",
                                         "",
                                         "EXECUTION TERMINATING DUE TO FORMAT ERROR IN TERRAIN SECTION.",
                                         stopLine};

// The first `count` direction pairs, each with one contour.
std::vector<std::string> pairs(int count) {
    std::vector<std::string> deck;
    for (int i = 1; i <= count; ++i) deck = deck + pair(10 * i, {"1.", "-1."});
    return deck;
}

class TerrainErrors : public testing::TestWithParam<FatalCase> {};

TEST_P(TerrainErrors, PrintTheirMessagesAndStop) {
    const FatalCase& c = GetParam();
    const auto run = runDeck(cards(before() + std::vector<std::string>{"TERR"} + c.terrainCards));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(deck_testing::afterLastPageHeader(run), c.expected);
    EXPECT_EQ(run.pageNumber, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerrainErrors,
    testing::Values(
        FatalCase{"UnreadableHeader", {"    200.00      5O.0"}, readError},
        FatalCase{"EndOfDeckAtTheHeader", {}, readError},
        FatalCase{"BeginningHeightZero", {"        0.     50.25"},
                  unusable(" BEGINNING HEIGHT (      .000) AND/OR CONTOUR INCREMENT (    50.250) IS OUT OF BOUNDS.")},
        FatalCase{"IncrementNegative", {"      200.      -1.5"},
                  unusable(" BEGINNING HEIGHT (   200.000) AND/OR CONTOUR INCREMENT (    -1.500) IS OUT OF BOUNDS.")},
        FatalCase{"EndOfDeckBeforeTheLastPair", std::vector<std::string>{header} + pairs(35),
                  unusable(" NUMBER OF DIRECTIONS FOR WHICH TERRAIN IS SPECIFIED IS NOT 36, AS EXPECTED.")},
        FatalCase{"EndOfDeckInsideAPair", std::vector<std::string>{header} + pairs(3) +
                                              std::vector<std::string>{pair(40, {"1."}).front()},
                  unusable(" NUMBER OF DIRECTIONS FOR WHICH TERRAIN IS SPECIFIED IS NOT 36, AS EXPECTED.")},
        FatalCase{"WrongDirection", std::vector<std::string>{header} + pairs(1) + pair(999, {"1.", "-1."}),
                  unusable(" WIND DIRECTION SPECIFIED FOR TERRAIN (999) DOES NOT AGREE WITH EXPECTED DIRECTION ( 20).")},
        FatalCase{"DirectionsOutOfOrder", std::vector<std::string>{header} + pair(20, {"-1."}),
                  unusable(" WIND DIRECTION SPECIFIED FOR TERRAIN ( 20) DOES NOT AGREE WITH EXPECTED DIRECTION ( 10).")},
        FatalCase{"RepeatedDistance", std::vector<std::string>{header} + pair(10, {"0.5", "1.0", "1.0"}),
                  unusable(" FOR WIND DIRECTION OF  10 DEGREES, THE DISTANCE TO CONTOUR #  3 DOES NOT INCREASE OVER "
                           "THE PREVIOUS DISTANCE.")},
        FatalCase{"BlankAfterDistances", std::vector<std::string>{header} + pairs(2) + pair(30, {"0.5", "1.0"}),
                  unusable(" FOR WIND DIRECTION OF  30 DEGREES, THE DISTANCE TO CONTOUR #  3 DOES NOT INCREASE OVER "
                           "THE PREVIOUS DISTANCE.")},
        FatalCase{"DecreaseOnTheSecondCard",
                  std::vector<std::string>{header} +
                      pair(10, {"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8.", "9.", "10.", "9.5"}),
                  unusable(" FOR WIND DIRECTION OF  10 DEGREES, THE DISTANCE TO CONTOUR # 11 DOES NOT INCREASE OVER "
                           "THE PREVIOUS DISTANCE.")},
        FatalCase{"UnreadableDistance", std::vector<std::string>{header} + pair(10, {"1.", "2.x"}), readError},
        FatalCase{"UnreadableDirection", std::vector<std::string>{header} + pair(10, {"1.", "-1."}) +
                                             std::vector<std::string>{" 2O       1.", ""},
                  readError}),
    [](const testing::TestParamInfo<FatalCase>& test) { return test.param.name; });

}  // namespace
