// TOPVAL: the top lists per receptor, their pages, the ranking, the card
// replacements and every fatal message.
#include "post/topval.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "post_fixture.hpp"

namespace {

using namespace post_testing;
using testing_support::lines;
using testing_support::TempDir;

// The fields are text and not numbers, so a test can leave one blank or put in something
// unreadable. The defaults form a valid deck: averages over two records of three receptors, with
// no limit on the hours.
struct TopvalCards {
    std::string lp = "2", nh = "1", nm = "1", daysin = "", hourin = "";
    std::string nr = "3", rfact = "1.";
};

// The columns must match the card layout, since these cards are read by position. field() pads but
// does not cut, so text wider than its field would push the following fields to the right.
std::string topvalDeck(const TopvalCards& c) {
    return "TOPV\n" + blanks(10) + field(c.lp, 5) + field(c.nh, 5) + field(c.nm, 5) + field(c.daysin, 10) +
           field(c.hourin, 10) + "\n" + blanks(10) + field(c.nr, 10) + field(c.rfact, 10) + "\n";
}

// Returns an empty vector when the line is not found, so callers must check the size before they
// index the result.
std::vector<std::string> linesFrom(const std::vector<std::string>& all, const std::string& first) {
    auto start = std::find(all.begin(), all.end(), first);
    return std::vector<std::string>(start, all.end());
}

TEST(Topval, KeepsTwoValuesWhenOneIsAskedForAndRanksTiesByOrder) {
    // Blocks of two records: averages (2, 2, 0), (2, 2, 0), (3, 1, 3); the
    // seventh record is an incomplete block.  Equal averages keep their
    // order; equal highest values rank the lower receptor first.
    TempDir dir;
    writeConcentrationFile(dir.file("conc"),
                           {record(0, 0, 0, 0, {1.0f, 2.0f, 0.0f}), record(0, 0, 0, 0, {3.0f, 2.0f, 0.0f}),
                            record(0, 0, 0, 0, {2.0f, 4.0f, 0.0f}), record(0, 0, 0, 0, {2.0f, 0.0f, 0.0f}),
                            record(0, 0, 0, 0, {5.0f, 1.0f, 3.0f}), record(0, 0, 0, 0, {1.0f, 1.0f, 3.0f}),
                            record(0, 0, 0, 0, {9.0f, 9.0f, 9.0f})});
    // The default deck asks for one rank, but two are listed. Receptor 1 has averages 2, 2, 3 and
    // so keeps 3 and the 2 of the first block; receptors 1 and 3 tie at 3, and receptor 1 ranks
    // first.
    const auto result = runPost(topvalDeck({}), {dir.file("conc")});
    EXPECT_EQ(result.status, 0);
    expectGolden(result.output, "topval_nm1");
}

// Thirty receptors over eight hours: value of receptor r at hour k is
// (r × 37 + k × 11) mod 50, so every list holds different hours.
std::vector<Record> thirtyReceptors() {
    std::vector<Record> result;
    for (int k = 1; k <= 8; ++k) {
        std::vector<float> values;
        // Quarters below 12.5 are exact in float. As 11 and 50 share no factor, the eight values
        // of one receptor all differ, so no tie inside a list hides a wrong order; receptor 1 at
        // hour 1 has (48 mod 50) × 0.25 = 12.
        for (int r = 1; r <= 30; ++r) values.push_back(static_cast<float>((r * 37 + k * 11) % 50) * 0.25f);
        result.push_back(record(0, 0, 0, 0, values));
    }
    return result;
}

TEST(Topval, SevenRanksOfThirtyReceptorsTakeFourPagesAndTheRanking) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), thirtyReceptors());
    TopvalCards cards;
    cards.lp = "1";
    cards.nh = "3";
    cards.nm = "7";
    cards.nr = "30";
    cards.rfact = "2.";
    const auto result = runPost(topvalDeck(cards), {dir.file("conc")});
    EXPECT_EQ(result.status, 0);
    expectGolden(result.output, "topval_nm7_nr30");
}

TEST(Topval, RanksBeyondThePositiveValuesShowTheirOwnReceptorWithZero) {
    // Receptors 3 and 7 share the highest value; only four receptors ever
    // have a positive average.
    TempDir dir;
    std::vector<float> values(10, 0.0f);
    // Index i holds receptor i + 1, so these four are receptors 3, 7, 2 and 10.
    values[2] = 4.0f;
    values[6] = 4.0f;
    values[1] = 1.0f;
    values[9] = 2.0f;
    writeConcentrationFile(dir.file("conc"), {record(0, 0, 0, 0, values)});
    TopvalCards cards;
    cards.lp = "1";
    cards.nr = "10";
    const auto listing = lines(runPost(topvalDeck(cards), {dir.file("conc")}).output);
    const auto ranking = linesFrom(listing, blanks(31) + "TOP 10 HIGHEST AND HIGHEST, SECOND-HIGHEST CONCENTRATIONS");
    ASSERT_GE(ranking.size(), 28u);
    // The second-highest value is fixed at zero: with one record and blocks of one, no receptor
    // has a second average. Its receptor column therefore shows the rank number throughout.
    auto row = [](int rank, int first, const char* firstValue, int second) {
        return blanks(27) + field(std::to_string(rank), 2) + blanks(9) + field(std::to_string(first), 3) + blanks(7) +
               firstValue + blanks(12) + field(std::to_string(second), 3) + blanks(7) + "      .000";
    };
    EXPECT_EQ(ranking[8], row(1, 3, "     4.000", 1));
    EXPECT_EQ(ranking[10], row(2, 7, "     4.000", 2));
    EXPECT_EQ(ranking[12], row(3, 10, "     2.000", 3));
    EXPECT_EQ(ranking[14], row(4, 2, "     1.000", 4));
    // Ranks stand on every second line, rank n at index 6 + 2n, so rank 10 is at 26 and the line
    // after it is blank.
    for (int rank = 5; rank <= 10; ++rank)
        EXPECT_EQ(ranking[static_cast<std::size_t>(6 + 2 * rank)], row(rank, rank, "      .000", rank));
    EXPECT_EQ(ranking[27], "");
}

TEST(Topval, FileEndingInsideTheFirstBlockGivesZeroHours) {
    TempDir dir;
    // One record cannot fill a block of two, so no average is stored and the table shows zeros at
    // day 0 hour 0. This is a normal result, unlike a file without any record, which is fatal.
    writeConcentrationFile(dir.file("conc"), {record(0, 0, 0, 0, {5.0f})});
    TopvalCards cards;
    cards.nr = "1";
    const auto listing = lines(runPost(topvalDeck(cards), {dir.file("conc")}).output);
    const auto table = linesFrom(listing, pageHeader(2));
    ASSERT_GE(table.size(), 9u);
    EXPECT_EQ(table[3], "      TOP   2 CONCENTRATIONS OF  2-HOUR AVERAGES FOR     0. HOURS");
    EXPECT_EQ(table[7], "       1      I     .0000 I     .0000 I");
    EXPECT_EQ(table[8], "   DAY/HOUR   I    0    0 I    0    0 I");
}

TEST(Topval, HoursToAnalyseAndBlockLength) {
    TempDir dir;
    std::vector<Record> hours;
    // Record k holds the value k, so an average tells which records went into it.
    for (int k = 1; k <= 30; ++k) hours.push_back(record(0, 0, 0, 0, {static_cast<float>(k)}));
    writeConcentrationFile(dir.file("conc"), hours);
    struct Case {
        std::string lp, nh, daysin, hourin;
        std::string title;  // hours in the table title
        std::string top;    // the value row of ranks 1 and 2
        std::string dayHour;
    };
    // In the first case the best block is records 25 to 28, mean 26.5, ending at hour 28, which is
    // day 2 hour 4; the next is 21 to 24, mean 22.5, ending at day 1 hour 24. In the second, 0.25
    // × 24 + 2 = 8 hours make two blocks with means 6.5 and 2.5.
    const std::vector<Case> cases{
        // Whole file, blocks of 4: 7 blocks, the last two records dropped.
        {"4", "1", "", "", "   28.", "26.5000 I   22.5000 I", "    2    4 I    1   24 I"},
        // DAYSIN before HOURIN: 0.25 days and 2 hours are 8 hours.
        {"4", "1", ".25", "2.", "    8.", " 6.5000 I    2.5000 I", "    1    8 I    1    4 I"},
        // LP 0 is 1; NH 2 counts two hours per record: 10 records for 20 hours.
        {"0", "2", "", "20.", "   20.", "10.0000 I    9.0000 I", "    1   20 I    1   18 I"},
        // NH -1 is 1.
        {"-5", "-1", "", "3.", "    3.", " 3.0000 I    2.0000 I", "    1    3 I    1    2 I"},
    };
    for (const Case& c : cases) {
        TopvalCards cards;
        cards.lp = c.lp;
        cards.nh = c.nh;
        cards.daysin = c.daysin;
        cards.hourin = c.hourin;
        cards.nr = "1";
        const auto listing = lines(runPost(topvalDeck(cards), {dir.file("conc")}).output);
        const auto table = linesFrom(listing, pageHeader(2));
        ASSERT_GE(table.size(), 9u) << c.lp << c.hourin;
        // The title shows the block length after replacement, so both 0 and -5 appear as 1.
        const std::string lp = field(c.lp == "0" || c.lp == "-5" ? "1" : c.lp, 2);
        EXPECT_EQ(table[3], "      TOP   2 CONCENTRATIONS OF " + lp + "-HOUR AVERAGES FOR " + c.title + " HOURS")
            << c.lp << c.hourin;
        EXPECT_EQ(table[7], "       1      I   " + c.top) << c.lp << c.hourin;
        EXPECT_EQ(table[8], "   DAY/HOUR   I" + c.dayHour) << c.lp << c.hourin;
    }
}

TEST(Topval, ZeroRfactIsEchoedAndReplacedByOneMillion) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), {record(0, 0, 0, 0, {0x1p-20f})});
    TopvalCards cards;
    cards.lp = "1";
    cards.nr = "1";
    cards.rfact = "0";
    const auto listing = lines(runPost(topvalDeck(cards), {dir.file("conc")}).output);
    // The echo must still show the factor as it was on the card, so it is printed from the value
    // before the replacement.
    EXPECT_NE(std::find(listing.begin(), listing.end(), blanks(18) + "1        0."), listing.end());
    const auto table = linesFrom(listing, pageHeader(2));
    ASSERT_GE(table.size(), 9u);
    // 2^-20 × 1000000 is 0.95367, printed with four decimals here and with three in the ranking
    // below.
    EXPECT_EQ(table[7], "       1      I     .9537 I     .0000 I");
    EXPECT_NE(std::find(listing.begin(), listing.end(),
                        blanks(27) + " 1" + blanks(9) + "  1" + blanks(7) + "      .954" + blanks(12) + "  1" +
                            blanks(7) + "      .000"),
              listing.end());
}

TEST(Topval, FatalMessages) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), {record(0, 0, 0, 0, {1.0f, 2.0f, 3.0f})});
    writeConcentrationFile(dir.file("empty"), {});
    auto deckWith = [](auto change) {
        TopvalCards cards;
        change(cards);
        return topvalDeck(cards);
    };
    struct Case {
        std::string deck;
        std::string message;  // the last line before the stop
        std::string file = "conc";
        // Tells whether the card echo is expected. It comes after both cards have been read, so
        // unreadable cards stop the run without it, while range errors and an empty file are
        // reported after it.
        bool echoed = true;
    };
    // The second deck is cut after its first data card: the search starts at 5, just past "TOPV"
    // and its line end. With NR and NM both zero, NR is reported, as it is checked first. The
    // NM*NR message also covers an NM of zero or less, whose product is not too large; the
    // products that are too large are 7 × 400 = 2800 and 834 × 3 = 2502.
    const std::vector<Case> cases{
        {"TOPV\n", "  ILLEGAL DATA LINE.", "conc", false},
        {topvalDeck({}).substr(0, topvalDeck({}).find('\n', 5) + 1), "  ILLEGAL DATA LINE.", "conc", false},
        {"TOPV\n" + blanks(10) + "    x\n" + blanks(10) + "         3\n", "  ILLEGAL DATA LINE.", "conc", false},
        {deckWith([](TopvalCards& c) { c.rfact = "1.2.3"; }), "  ILLEGAL DATA LINE.", "conc", false},
        {deckWith([](TopvalCards& c) { c.nr = "0"; c.nm = "0"; }), " NR OUT OF RANGE (1-400):     0"},
        {deckWith([](TopvalCards& c) { c.nr = "401"; }), " NR OUT OF RANGE (1-400):   401"},
        {deckWith([](TopvalCards& c) { c.nm = "0"; }), "  NM*NR OUT OF RANGE ( <=2500): NM =     0, NR =     3"},
        {deckWith([](TopvalCards& c) { c.nm = "-2"; }), "  NM*NR OUT OF RANGE ( <=2500): NM =    -2, NR =     3"},
        {deckWith([](TopvalCards& c) { c.nm = "7"; c.nr = "400"; }),
         "  NM*NR OUT OF RANGE ( <=2500): NM =     7, NR =   400"},
        {deckWith([](TopvalCards& c) { c.nm = "834"; }), "  NM*NR OUT OF RANGE ( <=2500): NM =   834, NR =     3"},
        {topvalDeck({}), "  UNEXPECTED END OF CONCENTRATION FILE.", "empty"},
    };
    for (const Case& c : cases) {
        const auto result = runPost(c.deck, {dir.file(c.file)});
        EXPECT_EQ(result.status, 2) << c.message;
        const auto listing = lines(result.output);
        ASSERT_GE(listing.size(), 2u);
        EXPECT_EQ(listing[listing.size() - 3], "") << c.deck;
        EXPECT_EQ(listing[listing.size() - 2], c.message) << c.deck;
        EXPECT_EQ(listing.back(), "Stop - Program terminated.");
        // Every one of these errors, including the empty file, must stop the run before the tables
        // begin on page 2.
        EXPECT_EQ(std::count(listing.begin(), listing.end(), pageHeader(2)), 0) << c.message;
        // The heading of the second card's echo stands for the whole echo.
        const bool echoed = std::find(listing.begin(), listing.end(),
                                      blanks(17) + "NR   RFACT") != listing.end();
        EXPECT_EQ(echoed, c.echoed) << c.deck;
    }
}

TEST(Topval, LargestListsThatFitTheTable) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), {record(0, 0, 0, 0, std::vector<float>(400, 1.0f))});
    // These are the largest NM for their NR: 6 × 400 = 2400 and 833 × 3 = 2499 fit within 2500,
    // and one rank more in either case is among the fatal cases above. The second run takes only
    // the first three of the 400 values in the record.
    for (const auto& [nm, nr] : {std::pair{"6", "400"}, std::pair{"833", "3"}}) {
        TopvalCards cards;
        cards.lp = "1";
        cards.nm = nm;
        cards.nr = nr;
        const auto result = runPost(topvalDeck(cards), {dir.file("conc")});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.output.find("OUT OF RANGE"), std::string::npos) << nm;
        // Far more ranks are asked for than the single record can fill, so the title is checked to
        // show that NM was kept and not cut down to the averages found.
        EXPECT_NE(result.output.find("TOP " + field(nm, 3) + " CONCENTRATIONS"), std::string::npos) << nm;
    }
}

}  // namespace
