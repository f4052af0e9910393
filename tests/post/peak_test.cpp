// PEAK: exceedance listings, the summary tables, the card replacements and
// every fatal message.
#include "post/peak.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "post_fixture.hpp"

namespace {

using namespace post_testing;
using testing_support::lines;
using testing_support::TempDir;

struct PeakCards {
    std::string nhr = "2", thr = "2.5", hourin = "", daysin = "", nh = "1";
    std::string rfact = "1.", units = "PPB", lprint = "T", nr = "3", scale = "1.";
};

std::string peakDeck(const PeakCards& c) {
    std::string units = c.units;
    units.resize(8, ' ');
    return "PEAK\n" + blanks(10) + field(c.nhr, 5) + field(c.thr, 10) + field(c.hourin, 10) + field(c.daysin, 10) +
           field(c.nh, 10) + "\n" + blanks(10) + field(c.rfact, 10) + units + blanks(2) + field(c.lprint, 10) +
           field(c.nr, 5) + field(c.scale, 10) + "\n";
}

// Five records of three receptors: two blocks of two and a record left over.
std::vector<Record> fiveRecords() {
    return {record(500, 270, 4, 3, {1.0f, 0.0f, 4.0f}), record(600, 280, 5, 2, {3.0f, 0.0f, 4.0f}),
            record(700, 290, 6, 1, {2.0f, 0.0f, 1.0f}), record(800, 300, 3, 4, {6.0f, 0.0f, 1.0f}),
            record(900, 310, 2, 5, {9.0f, 9.0f, 9.0f})};
}

TEST(Peak, ListingWithHourlyDetailDropsTheIncompleteLastBlock) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), fiveRecords());
    const auto result = runPost(peakDeck({}), {dir.file("conc")});
    EXPECT_EQ(result.status, 0);
    expectGolden(result.output, "peak_lprint");
}


// Nine receptors, record k holding (r) × k × 2^-20 g/m3 at receptor r.
std::vector<Record> nineReceptors(int count) {
    std::vector<Record> result;
    for (int k = 1; k <= count; ++k) {
        std::vector<float> values;
        for (int r = 1; r <= 9; ++r) values.push_back(static_cast<float>(r * k) * 0x1p-20f);
        result.push_back(record(1000 + k, 10 * k, 1 + k % 6, k, values));
    }
    return result;
}

TEST(Peak, ListingWithoutDetailNineReceptorsAndHoursPerRecord) {
    // NH 3 with NHR 8: blocks end at hours 24 and 48 (day 1 hour 24, day 2
    // hour 24); the count heading gives 16 hours.  RFACT 0 and SCALE 0 are
    // replaced by 1000000 and 1.  The last four records are dropped.
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), nineReceptors(20));
    PeakCards cards;
    cards.nhr = "8";
    cards.thr = "20.";
    cards.nh = "3";
    cards.rfact = "0";
    cards.units = "UG/M3";
    cards.lprint = "F";
    cards.nr = "9";
    cards.scale = "";
    const auto result = runPost(peakDeck(cards), {dir.file("conc")});
    EXPECT_EQ(result.status, 0);
    expectGolden(result.output, "peak_nine_receptors");
}

TEST(Peak, BlankUnitsForceTheDetailAndPrintAsMicrogramsPerCubicMetre) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), fiveRecords());
    PeakCards cards;
    cards.units = "";
    cards.lprint = "F";
    const auto result = runPost(peakDeck(cards), {dir.file("conc")});
    const auto listing = lines(result.output);
    // The echo shows the blank units and the forced LPRINT.
    EXPECT_NE(std::find(listing.begin(), listing.end(), "                 1.                   T    3        1."),
              listing.end());
    EXPECT_NE(std::find(listing.begin(), listing.end(),
                        "     2.5000 UG/M**3  EXCEEDED AT DAY    1 HOUR  2  AT RECEPTOR   3"),
              listing.end());
    EXPECT_NE(std::find(listing.begin(), listing.end(), " **** CONCENTRATIONS (UG/M**3 )        WEATHER"),
              listing.end());
    EXPECT_NE(std::find(listing.begin(), listing.end(),
                        "TOTAL MAXIMUM CONCENTRATIONS (UG/M**3 ) FOR     2 ( 2-HOUR) AVERAGING PERIOD(S)"),
              listing.end());
}

// The lines of the listing from the summary's first heading on, for checks
// of the block counts and highest values.
std::vector<std::string> summaryOf(const std::string& output) {
    auto all = lines(output);
    auto start = std::find_if(all.begin(), all.end(),
                              [](const std::string& line) { return line.starts_with("TOTAL MAXIMUM"); });
    return std::vector<std::string>(start, all.end());
}

TEST(Peak, HoursToAnalyseEndTheLoopAfterTheBlockThatReachesThem) {
    TempDir dir;
    std::vector<Record> hours;
    for (int k = 1; k <= 100; ++k) hours.push_back(record(1, 2, 3, 4, {static_cast<float>(k)}));
    writeConcentrationFile(dir.file("conc"), hours);
    struct Case {
        std::string nhr, hourin, daysin, nh;
        std::string blocks;   // block count of the summary heading
        std::string highest;  // the highest average
        std::string dayHour;
        std::string countHours;
    };
    // Highest of block b of 24 hours: the mean of 24b - 23 .. 24b.
    const std::vector<Case> cases{
        {"24", "30.", "", "1", "    2", "  36.500", "   2  24", "   48"},    // the last block reaches past 30
        {"24", "", "1.", "1", "    1", "  12.500", "   1  24", "   24"},    // DAYSIN 1
        {"24", "-5.", "1.", "1", "    1", "  12.500", "   1  24", "   24"},   // 19 hours: one block
        {"24", "", "", "1", "    4", "  84.500", "   4  24", "   96"},      // whole file, 4 records dropped
        {"-3", "", "", "1", "  100", " 100.000", "   5   4", "  100"},     // NHR -3 is 1
        {"5", "10.", "", "2", "    1", "   3.000", "   1  10", "    5"},    // NH 2: one block covers 10 hours
    };
    for (const Case& c : cases) {
        PeakCards cards;
        cards.nhr = c.nhr;
        cards.hourin = c.hourin;
        cards.daysin = c.daysin;
        cards.nh = c.nh;
        cards.thr = "1000.";
        cards.lprint = "F";
        cards.nr = "1";
        const auto summary = summaryOf(runPost(peakDeck(cards), {dir.file("conc")}).output);
        ASSERT_GE(summary.size(), 14u) << c.nhr << c.hourin;
        const std::string nhr = c.nhr == "-3" ? " 1" : field(c.nhr, 2);
        EXPECT_EQ(summary[0], "TOTAL MAXIMUM CONCENTRATIONS (PPB     ) FOR " + c.blocks + " (" + nhr +
                                  "-HOUR) AVERAGING PERIOD(S)")
            << c.nhr << c.hourin;
        EXPECT_EQ(summary[4], "  CONC !" + c.highest + "!") << c.nhr << c.hourin;
        EXPECT_EQ(summary[5], "DAY/HR !" + c.dayHour + "!") << c.nhr << c.hourin;
        EXPECT_EQ(summary[9], "      NUMBER OF " + nhr + "-HOUR AVERAGES ABOVE  1000.0000 PPB      FOR " +
                                  c.countHours + " HOURS")
            << c.nhr << c.hourin;
    }
}

TEST(Peak, HighestKeepsTheEarlierOfEqualBlocksAndNeverStoresZeroOrLess) {
    TempDir dir;
    // Receptor 1: blocks 5, 5, 3 (the first 5 stays); receptor 2: 0, -1, 0
    // (never stored: day 0 hour 0); receptor 3: 1, 2, 2.
    writeConcentrationFile(dir.file("conc"), {record(0, 0, 0, 0, {5.0f, 0.0f, 1.0f}),
                                              record(0, 0, 0, 0, {5.0f, -1.0f, 2.0f}),
                                              record(0, 0, 0, 0, {3.0f, 0.0f, 2.0f})});
    PeakCards cards;
    cards.nhr = "1";
    cards.thr = "2.";
    cards.lprint = "F";
    const auto result = runPost(peakDeck(cards), {dir.file("conc")});
    const auto summary = summaryOf(result.output);
    ASSERT_GE(summary.size(), 14u);
    EXPECT_EQ(summary[4], "  CONC !   5.000!    .000!   2.000!");
    EXPECT_EQ(summary[5], "DAY/HR !   1   1!   0   0!   1   2!");
    // At or above THR: 5, 5, 3 at receptor 1; 2, 2 at receptor 3.
    EXPECT_EQ(summary[13], "  1-  3!     3  !     0  !     2  !   ");
}

TEST(Peak, NegativeScaleTurnsEveryAverageBelowTheThreshold) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), fiveRecords());
    PeakCards cards;
    cards.scale = "-2.";
    const auto result = runPost(peakDeck(cards), {dir.file("conc")});
    EXPECT_EQ(result.output.find("EXCEEDED"), std::string::npos);
    const auto summary = summaryOf(result.output);
    ASSERT_GE(summary.size(), 14u);
    EXPECT_EQ(summary[4], "  CONC !    .000!    .000!    .000!");
    EXPECT_EQ(summary[13], "  1-  3!     0  !     0  !     0  !   ");
}

// Pages and their counted lines: an exceedance with its detail and mean is
// reserved as a whole before any of it is written.
TEST(Peak, ExceedancesAreNeverSplitBetweenPages) {
    TempDir dir;
    std::vector<Record> hours(24 * 4, record(1, 2, 3, 4, {7.0f}));
    writeConcentrationFile(dir.file("conc"), hours);
    PeakCards cards;
    cards.nhr = "24";
    cards.thr = "1.";
    cards.nr = "1";
    const auto listing = lines(runPost(peakDeck(cards), {dir.file("conc")}).output);
    // Page 2 holds the exceedances: 3 + 26 lines each, so two fit (3 + 58 =
    // 61 lines) and the third starts page 3.
    std::vector<std::size_t> pageStarts;
    for (std::size_t i = 0; i < listing.size(); ++i)
        if (listing[i].starts_with("\f")) pageStarts.push_back(i);
    ASSERT_GE(pageStarts.size(), 5u);
    auto exceedancesOn = [&](std::size_t page) {
        return std::count_if(listing.begin() + static_cast<std::ptrdiff_t>(pageStarts[page]),
                             listing.begin() + static_cast<std::ptrdiff_t>(pageStarts[page + 1]),
                             [](const std::string& line) { return line.find("EXCEEDED") != std::string::npos; });
    };
    EXPECT_EQ(exceedancesOn(2), 2);  // page 2 (the banner is index 0)
    EXPECT_EQ(exceedancesOn(3), 2);
    EXPECT_EQ(pageStarts[3] - pageStarts[2], 2u + 2 * 29);
    EXPECT_TRUE(listing[pageStarts[3] + 2].empty());
    EXPECT_NE(listing[pageStarts[3] + 3].find("EXCEEDED AT DAY    3 HOUR 24"), std::string::npos);
    EXPECT_EQ(listing[pageStarts[3] + 30], " MEAN         7.0000");
}

// A day's blocks with the detail: every hour of the block that exceeds is
// listed with its own value and its own record's weather, hours 1 to 23
// from the block's held hours and hour 24 from its last record, and the
// block before it, which stays below THR, leaves nothing behind.
TEST(Peak, TheDetailOfADayLongBlockListsEachHoursValueAndWeather) {
    TempDir dir;
    std::vector<Record> hours;
    for (int k = 1; k <= 48; ++k)
        hours.push_back(record(100 + k, (7 * k) % 361, 1 + k % 6, k % 20, {k <= 24 ? 1.0f : static_cast<float>(k)}));
    writeConcentrationFile(dir.file("conc"), hours);
    PeakCards cards;
    cards.nhr = "24";
    cards.thr = "10.";
    cards.nr = "1";
    const auto result = runPost(peakDeck(cards), {dir.file("conc")});
    EXPECT_EQ(result.status, 0);
    const auto listing = lines(result.output);
    const auto exceeded = std::find_if(listing.begin(), listing.end(),
                                       [](const std::string& line) { return line.find("EXCEEDED") != std::string::npos; });
    ASSERT_NE(exceeded, listing.end());
    std::vector<std::string> expected{"    10.0000 PPB      EXCEEDED AT DAY    2 HOUR 24  AT RECEPTOR   1",
                                      " **** CONCENTRATIONS (PPB     )        WEATHER",
                                      " RECORD       TOTAL              MIX  DIR  STAB SPD  "};
    for (int h = 1; h <= 24; ++h) {
        const int k = 24 + h;
        char line[80];
        std::snprintf(line, sizeof line, "    %2d    %10.4f           %5d%5d%5d%5d", h, static_cast<double>(k), 100 + k,
                      (7 * k) % 361, 1 + k % 6, k % 20);
        expected.emplace_back(line);
    }
    expected.emplace_back(" MEAN        36.5000");
    ASSERT_GE(listing.end() - exceeded, static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(std::vector<std::string>(exceeded, exceeded + static_cast<std::ptrdiff_t>(expected.size())), expected);
    EXPECT_EQ(std::count_if(listing.begin(), listing.end(),
                            [](const std::string& line) { return line.find("EXCEEDED") != std::string::npos; }),
              1);
}

TEST(Peak, WithoutDetailTwentyExceedancesFillAPage) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), std::vector<Record>(25, record(1, 2, 3, 4, {7.0f})));
    PeakCards cards;
    cards.nhr = "1";
    cards.thr = "1.";
    cards.lprint = "F";
    cards.nr = "1";
    const auto listing = lines(runPost(peakDeck(cards), {dir.file("conc")}).output);
    const auto page3 = std::find(listing.begin(), listing.end(), pageHeader(3));
    ASSERT_NE(page3, listing.end());
    // 3 header lines + 20 × 3 = 63: the 21st exceedance starts page 3.
    EXPECT_EQ(std::count_if(listing.begin(), page3,
                            [](const std::string& line) { return line.find("EXCEEDED") != std::string::npos; }),
              20);
    EXPECT_EQ(*(page3 + 3), "     1.0000 PPB      EXCEEDED AT DAY    1 HOUR 21  AT RECEPTOR   1");
}

TEST(Peak, FatalMessages) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), fiveRecords());
    writeConcentrationFile(dir.file("empty"), {});
    auto deckWith = [](auto change) {
        PeakCards cards;
        change(cards);
        return peakDeck(cards);
    };
    struct Case {
        std::string deck;
        std::string message;  // the last line before the stop
        std::string file = "conc";
        bool secondPage = false;  // the analysis has started its page
    };
    const std::vector<Case> cases{
        {"PEAK", " ILLEGAL DATA LINE."},
        {"PEAK\n" + blanks(10) + "  2.0\n9999\n", " ILLEGAL DATA LINE."},
        {peakDeck({}).substr(0, peakDeck({}).find('\n', 5) + 1), " ILLEGAL DATA LINE."},
        {deckWith([](PeakCards& c) { c.lprint = "X"; }), " ILLEGAL DATA LINE."},
        {deckWith([](PeakCards& c) { c.nr = "0"; c.nhr = "0"; }),
         " # OF RECEPTORS SPECIFIED IS OUT OF RANGE (1-400):     0"},
        {deckWith([](PeakCards& c) { c.nr = "401"; }), " # OF RECEPTORS SPECIFIED IS OUT OF RANGE (1-400):   401"},
        {deckWith([](PeakCards& c) { c.nhr = "0"; c.thr = "0"; }), " NHR IS OUT OF RANGE (1-24):    0"},
        {deckWith([](PeakCards& c) { c.nhr = "25"; }), " NHR IS OUT OF RANGE (1-24):   25"},
        {deckWith([](PeakCards& c) { c.thr = "0"; }), " THR IS OUT OF BOUNDS ( >0 ):   .0000E+00"},
        {deckWith([](PeakCards& c) { c.thr = "-1.5"; }), " THR IS OUT OF BOUNDS ( >0 ):  -.1500E+01"},
        {peakDeck({}), " UNEXPECTED END OF FILE.", "empty", true},
    };
    for (const Case& c : cases) {
        // A command after a complete deck is never reached.
        const bool complete = std::count(c.deck.begin(), c.deck.end(), '\n') == 3;
        const auto result = runPost(complete ? c.deck + "PEAK\n" : c.deck, {dir.file(c.file)});
        EXPECT_EQ(result.status, 2) << c.message;
        const auto listing = lines(result.output);
        ASSERT_GE(listing.size(), 2u);
        EXPECT_EQ(listing[listing.size() - 2], c.message) << c.deck;
        EXPECT_EQ(listing.back(), "Stop - Program terminated.");
        EXPECT_EQ(std::count(listing.begin(), listing.end(), pageHeader(2)), c.secondPage ? 1 : 0) << c.message;
        EXPECT_EQ(std::count(listing.begin(), listing.end(), pageHeader(3)), 0) << c.message;
    }
}

}  // namespace
