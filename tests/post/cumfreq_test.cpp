// CUMFREQ: classes, fractions, cumulative rows and means, the column
// groups and their headings, the hours analysed and every fatal message.
#include "post/cumfreq.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "post_fixture.hpp"

namespace {

using namespace post_testing;
using testing_support::lines;
using testing_support::TempDir;

// The card fields as text, so that a test changes only what it is about. The defaults ask for
// one-hour averages at two receptors over the whole file, since HOURIN and DAYSIN are blank. nlev
// is not derived from levels: a test that changes the number of levels must set both, unless the
// mismatch stops the run first.
struct CumfreqCards {
    std::string hourin = "", daysin = "", rfact = "1.", nhr = "1", nlev = "3", nr = "2";
    std::vector<std::string> levels{"1.", "20", "3."};  // "20" reads as 2.0
};

std::string cumfreqDeck(const CumfreqCards& c) {
    std::string deck = "CUMF\n" + blanks(30) + field(c.hourin, 10) + field(c.daysin, 10) + field(c.rfact, 10) +
                       field(c.nhr, 10) + field(c.nlev, 5) + field(c.nr, 5) + "\n";
    // A level card has ten blank columns and then up to six levels, so twenty levels take four
    // cards of 6, 6, 6 and 2. The min keeps the last card from reading past the end of levels.
    for (std::size_t i = 0; i < c.levels.size(); i += 6) {
        deck += blanks(10);
        for (std::size_t k = i; k < std::min(i + 6, c.levels.size()); ++k) deck += field(c.levels[k], 10);
        deck += "\n";
    }
    return deck;
}

// Returns an empty vector when the line is not found. Callers therefore check the size with
// ASSERT_GE before they index into the table.
std::vector<std::string> linesFrom(const std::vector<std::string>& all, const std::string& first) {
    auto start = std::find(all.begin(), all.end(), first);
    return std::vector<std::string>(start, all.end());
}

TEST(Cumfreq, ThreeLevelsFitOnePageWithTheAverageColumn) {
    // Receptor 1: 0.5, 2.0 (equal to level 2: class 2), 2.5, 3.5 (above
    // every level) and 1.0 (equal to level 1); receptor 2 always 0.
    TempDir dir;
    // With levels 1, 2 and 3 the five hours fall into classes 1, 2, 3, 4 and 1, which makes
    // fractions of .4, .2, .2 and .2 and a mean of 9.5 / 5 = 1.9.
    const float r1[] = {0.5f, 2.0f, 2.5f, 3.5f, 1.0f};
    std::vector<Record> hours;
    for (float value : r1) hours.push_back(record(0, 0, 0, 0, {value, 0.0f}));
    writeConcentrationFile(dir.file("conc"), hours);
    const auto result = runPost(cumfreqDeck({}), {dir.file("conc")});
    EXPECT_EQ(result.status, 0);
    expectGolden(result.output, "cumfreq_nlev3");
}

TEST(Cumfreq, FourLevelsAndSeventeenReceptorsTakeFourPages) {
    // HOURIN -5 and DAYSIN 1 give 19 hours; blocks of 8 reach 24 hours.
    TempDir dir;
    std::vector<Record> hours;
    for (int k = 1; k <= 30; ++k) {
        std::vector<float> values;
        // The values are multiples of 0.125 up to 2.375, exact in binary, and so are the means of
        // eight. RFACT 2 raises the largest to 4.75, which lets single hours exceed the highest
        // level of 4.
        for (int r = 1; r <= 17; ++r) values.push_back(static_cast<float>((r * 7 + k * 3) % 20) * 0.125f);
        hours.push_back(record(0, 0, 0, 0, values));
    }
    writeConcentrationFile(dir.file("conc"), hours);
    CumfreqCards cards;
    // The hours are 24 * 1 - 5 = 19. The third block of eight begins at hour 17, before that
    // limit, and is taken whole; the last six of the thirty records are not used.
    cards.hourin = "-5.";
    cards.daysin = "1.";
    cards.rfact = "2.";
    cards.nhr = "8";
    cards.nlev = "4";
    cards.nr = "17";
    // Four levels, the class above them and the average make six columns, one more than the five
    // that fit on a page in the test before. The second column group and the receptors carried
    // over from the first page give four pages.
    cards.levels = {"1.", "2.", "3.", "4."};
    const auto result = runPost(cumfreqDeck(cards), {dir.file("conc")});
    EXPECT_EQ(result.status, 0);
    expectGolden(result.output, "cumfreq_nlev4_nr17");
}

TEST(Cumfreq, TwentyLevelsGiveTwentyTwoColumns) {
    TempDir dir;
    std::vector<Record> hours;
    // The values run from 0 to 20.5 in steps of 0.5. Against levels 1 to 20, class 1 takes three
    // of them (0, 0.5 and 1), classes 2 to 20 take two each, and 20.5 alone lies above: 3 + 38 + 1
    // = 42.
    for (int k = 0; k < 42; ++k) hours.push_back(record(0, 0, 0, 0, {static_cast<float>(k) * 0.5f}));
    writeConcentrationFile(dir.file("conc"), hours);
    CumfreqCards cards;
    cards.nlev = "20";
    cards.nr = "1";
    cards.levels.clear();
    for (int k = 1; k <= 20; ++k) cards.levels.push_back(std::to_string(k) + ".");
    const auto result = runPost(cumfreqDeck(cards), {dir.file("conc")});
    EXPECT_EQ(result.status, 0);
    expectGolden(result.output, "cumfreq_nlev20");
}

TEST(Cumfreq, HoursAnalysed) {
    TempDir dir;
    // The hours are all alike because only their number matters here; thirty is more than each
    // limited case needs.
    writeConcentrationFile(dir.file("conc"), std::vector<Record>(30, record(0, 0, 0, 0, {1.0f})));
    struct Case {
        std::string hourin, daysin, nhr;
        std::string title;  // NHR and hours in the table title
    };
    // Only complete blocks count. With blocks of seven, the whole file gives four blocks, 28
    // hours, and the last two records are left out.
    const std::vector<Case> cases{
        {"", "", "1", "    1-HOUR AVERAGES FOR   30."},      // the whole file
        {"-5.", "1.", "1", "    1-HOUR AVERAGES FOR   19."},  // DAYSIN counts, HOURIN is added
        {"-5.", "1.", "8", "    8-HOUR AVERAGES FOR   24."},  // the last block reaches past 19
        {"-1.", "-1.", "7", "    7-HOUR AVERAGES FOR   28."},  // both negative: the whole file
        {"10.", "", "-2", "    1-HOUR AVERAGES FOR   10."},   // NHR -2 is 1
    };
    for (const Case& c : cases) {
        CumfreqCards cards;
        cards.hourin = c.hourin;
        cards.daysin = c.daysin;
        cards.nhr = c.nhr;
        cards.nr = "1";
        const auto listing = lines(runPost(cumfreqDeck(cards), {dir.file("conc")}).output);
        // The table begins on page 2, and linesFrom drops the listing before it, so the indexes do
        // not depend on how many lines the card echo takes.
        const auto table = linesFrom(listing, pageHeader(2));
        ASSERT_GE(table.size(), 4u) << c.hourin << c.daysin << c.nhr;
        EXPECT_EQ(table[3], "     CUMULATIVE FREQUENCIES OF " + c.title + " OBSERVATIONS")
            << c.hourin << c.daysin << c.nhr;
    }
}

TEST(Cumfreq, UnsortedLevelsTakeTheFirstLevelAtOrAboveTheAverage) {
    // Levels 5, 1, 3: an average of 2 falls into class 1 (level 5), one of 6
    // above every level.
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), {record(0, 0, 0, 0, {2.0f}), record(0, 0, 0, 0, {6.0f})});
    CumfreqCards cards;
    cards.nr = "1";
    cards.levels = {"5.", "1.", "3."};
    const auto listing = lines(runPost(cumfreqDeck(cards), {dir.file("conc")}).output);
    const auto table = linesFrom(listing, pageHeader(2));
    ASSERT_GE(table.size(), 11u);
    // The levels are searched in the order given. For the average of 2, level 5 is met first and
    // ends the search; a binary search, which expects rising levels, would pass over 1 and stop at
    // 3. The last column is the mean, (2 + 6) / 2 = 4, printed on the row below.
    EXPECT_EQ(table[8], "        1     I     .5000 I     .0000 I     .0000 I     .5000 I     .0000 I");
    EXPECT_EQ(table[9], "   CUM FREQ   I     .5000 I     .5000 I     .5000 I    1.0000 I    4.0000 I");
}

TEST(Cumfreq, AnAverageEqualToAnUnsortedLevelTakesTheFirstLevelAtOrAboveItInTheOrderGiven) {
    // Levels 0, 500, 100.  Receptor 1 is always 0: equal to level 1, class
    // 1.  Receptor 2 has 500 (equal to the interior level 2), 100 (below
    // level 2, which comes before the equal level 3) and 0: classes 2, 2
    // and 1.
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), {record(0, 0, 0, 0, {0.0f, 500.0f}), record(0, 0, 0, 0, {0.0f, 100.0f}),
                                              record(0, 0, 0, 0, {0.0f, 0.0f})});
    CumfreqCards cards;
    cards.levels = {"0.", "500.", "100."};
    const auto listing = lines(runPost(cumfreqDeck(cards), {dir.file("conc")}).output);
    const auto table = linesFrom(listing, pageHeader(2));
    ASSERT_GE(table.size(), 14u);
    // The fourth heading is the highest level plus 1E20, too wide for its column and so printed as
    // asterisks. The last figure agrees with the number of one-hour records read, 3.0 here.
    EXPECT_EQ(table[6], "              I         .0I      500.0I      100.0I **********I        3.0I");
    EXPECT_EQ(table[8], "        1     I    1.0000 I     .0000 I     .0000 I     .0000 I     .0000 I");
    EXPECT_EQ(table[9], "   CUM FREQ   I    1.0000 I    1.0000 I    1.0000 I    1.0000 I     .0000 I");
    // One of the three hours is in class 1 and two are in class 2. The value 100 never reaches its
    // equal, level 3, because level 2 is already above it. The mean on the next row is 600 / 3 =
    // 200.
    EXPECT_EQ(table[11], "        2     I     .3333 I     .6667 I     .0000 I     .0000 I     .0000 I");
    EXPECT_EQ(table[12], "   CUM FREQ   I     .3333 I    1.0000 I    1.0000 I    1.0000 I  200.0000 I");
}

TEST(Cumfreq, EqualLevelsTakeTheAverageIntoTheFirstOfThem) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), {record(0, 0, 0, 0, {2.0f}), record(0, 0, 0, 0, {2.5f}),
                                              record(0, 0, 0, 0, {3.5f}), record(0, 0, 0, 0, {0.0f})});
    CumfreqCards cards;
    cards.nr = "1";
    cards.levels = {"2.", "2.", "3."};
    const auto listing = lines(runPost(cumfreqDeck(cards), {dir.file("conc")}).output);
    const auto table = linesFrom(listing, pageHeader(2));
    ASSERT_GE(table.size(), 11u);
    // The second of two equal levels stays empty, since the first takes each average that would
    // fit it. Here 0 and 2.0 go to class 1, 2.5 to class 3 and 3.5 above all levels, so the
    // cumulative row repeats .5000 under the second level.
    EXPECT_EQ(table[8], "        1     I     .5000 I     .0000 I     .2500 I     .2500 I     .0000 I");
    EXPECT_EQ(table[9], "   CUM FREQ   I     .5000 I     .5000 I     .7500 I    1.0000 I    2.0000 I");
}

// Levels end with 10 to the power 20 above the highest one given, but
// averages above even that stay in the class above the highest level: with
// RFACT 1E25, 1E-4 g/m3 is 1E21.  Receptor 1 has 0.1 (class 1), 1E21, 1E19
// and 1E21; receptor 2 1E22 in every hour.  The means are too large for
// their column.
TEST(Cumfreq, AveragesAboveTheSentinelStayInTheTopClass) {
    TempDir dir;
    // Times 1E25, receptor 1 becomes 0.1, 1E21, 1E19 and 1E21. The 1E19 lies between the highest
    // level and the added 1E20, while both 1E21 lie beyond it, so the top class is reached in two
    // ways.
    writeConcentrationFile(dir.file("conc"), {record(0, 0, 0, 0, {1e-26f, 1e-3f}), record(0, 0, 0, 0, {1e-4f, 1e-3f}),
                                              record(0, 0, 0, 0, {1e-6f, 1e-3f}), record(0, 0, 0, 0, {1e-4f, 1e-3f})});
    CumfreqCards cards;
    cards.rfact = "1E25";
    cards.nlev = "2";
    cards.levels = {"1.", "2."};
    const auto listing = lines(runPost(cumfreqDeck(cards), {dir.file("conc")}).output);
    const auto table = linesFrom(listing, pageHeader(2));
    ASSERT_GE(table.size(), 14u);
    EXPECT_EQ(table[6], "              I        1.0I        2.0I **********I        4.0I ");
    // All three large averages are counted together, 3 / 4 = .7500. If those beyond the added
    // level were dropped, the cumulative row below would end at .5000 instead of 1.0000.
    EXPECT_EQ(table[8], "        1     I     .2500 I     .0000 I     .7500 I     .0000 I");
    EXPECT_EQ(table[9], "   CUM FREQ   I     .2500 I     .2500 I    1.0000 I********** I");
    EXPECT_EQ(table[11], "        2     I     .0000 I     .0000 I    1.0000 I     .0000 I");
    EXPECT_EQ(table[12], "   CUM FREQ   I     .0000 I     .0000 I    1.0000 I********** I");
}

TEST(Cumfreq, FatalMessages) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), std::vector<Record>(5, record(0, 0, 0, 0, {1.0f, 1.0f})));
    writeConcentrationFile(dir.file("empty"), {});
    // Starts each deck from the default cards and applies one change, so a case shows only the
    // fields that make it fail.
    auto deckWith = [](auto change) {
        CumfreqCards cards;
        change(cards);
        return cumfreqDeck(cards);
    };
    // The last two members have defaults because most cases read the same file and fail after the
    // card is echoed. Only an unreadable first card leaves echoed false.
    struct Case {
        std::string deck;
        std::string message;  // the line before the termination message
        std::string file = "conc";
        bool echoed = true;
    };
    // The order of the checks shows in the first range case: with NLEV and NR both 0, only NLEV is
    // reported. In the last case 5 - 24 = -19 hours remain, which is too short a file, while two
    // negative values would select the whole file.
    const std::vector<Case> cases{
        {"CUMF", "  FIRST DATA LINE FORMAT ERROR.", "conc", false},
        {"CUMF\n" + blanks(30) + "       1.5       1.5       1.5         x\n", "  FIRST DATA LINE FORMAT ERROR.",
         "conc", false},
        {deckWith([](CumfreqCards& c) { c.nlev = "0"; c.nr = "0"; }), "  NLEV OUT OF RANGE (1-20)."},
        {deckWith([](CumfreqCards& c) { c.nlev = "21"; }), "  NLEV OUT OF RANGE (1-20)."},
        {deckWith([](CumfreqCards& c) { c.nr = "0"; }), "  NR OUT OF RANGE (1-400)."},
        {deckWith([](CumfreqCards& c) { c.nr = "401"; }), "  NR OUT OF RANGE (1-400)."},
        // Five records do not complete a block of eight.
        {deckWith([](CumfreqCards& c) { c.nhr = "8"; }), "  INPUT FILE TOO SHORT."},
        {cumfreqDeck({}), "  INPUT FILE TOO SHORT.", "empty"},
        // A positive HOURIN with a negative DAYSIN can leave no hour to analyse.
        {deckWith([](CumfreqCards& c) { c.hourin = "5."; c.daysin = "-1."; }), "  INPUT FILE TOO SHORT."},
    };
    for (const Case& c : cases) {
        // A command after a complete deck is never reached.
        const bool complete = std::count(c.deck.begin(), c.deck.end(), '\n') == 3;
        const auto result = runPost(complete ? c.deck + "CUMF\n" : c.deck, {dir.file(c.file)});
        EXPECT_EQ(result.status, 2) << c.message;
        const auto listing = lines(result.output);
        ASSERT_GE(listing.size(), 5u);
        // The closing lines are counted from the end because the lines before them vary with the
        // echo. Five are needed, as the ASSERT_GE above ensures.
        EXPECT_EQ(listing[listing.size() - 5], "") << c.deck;
        EXPECT_EQ(listing[listing.size() - 4], c.message) << c.deck;
        EXPECT_EQ(listing[listing.size() - 3], "") << c.deck;
        EXPECT_EQ(listing[listing.size() - 2], "  EXECUTION TERMINATED DUE TO FATAL ERROR IN CUMFREQ.") << c.deck;
        EXPECT_EQ(listing.back(), "Stop - Program terminated.");
        // The table starts on page 2, so no such header means that the run ended before any of the
        // table was printed.
        EXPECT_EQ(std::count(listing.begin(), listing.end(), pageHeader(2)), 0) << c.message;
        // The card echo follows the heading and its blank line.
        const auto heading = std::find(listing.begin(), listing.end(),
                                       "        HOURIN    DAYSIN    RFACT        NHR  NLEV  NR");
        ASSERT_LT(heading + 2, listing.end());
        // The second line after the heading is the echoed card when there is one. Without an echo,
        // the error message itself stands there, because its own blank line follows the heading
        // directly.
        const bool echoed = *(heading + 2) != c.message;
        EXPECT_EQ(echoed, c.echoed) << c.deck;
    }
}

TEST(Cumfreq, MissingOrUnreadableLevelCardIsARunTimeError) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), std::vector<Record>(5, record(0, 0, 0, 0, {1.0f})));
    CumfreqCards cards;
    cards.nr = "1";
    // The search starts at 5, just past "CUMF\n", and so finds the end of the first data card.
    // Adding 1 keeps that newline, which leaves a deck that stops where the level card should
    // come.
    const std::string withoutLevels = cumfreqDeck(cards).substr(0, cumfreqDeck(cards).find('\n', 5) + 1);
    for (const std::string& deck : {withoutLevels, withoutLevels + blanks(10) + "       1.x\n"}) {
        const auto result = runPost(deck, {dir.file("conc")});
        // These failures take another way out than the fatal messages: status 1 instead of 2, and
        // no stop line. Only the beginning of the message is compared, so its detail may change
        // freely.
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.output.find("Run-time error: unit 5: "), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("Stop - Program terminated."), std::string::npos);
    }
}

}  // namespace
