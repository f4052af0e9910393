/*
 * Runs whole decks through the post-processor and checks the listing, the exit status and the
 * concentration files that come out. Most tests write their input into a temporary directory, pass
 * the deck and the file names to runPost and search the returned text or compare it line by line.
 * The order of the names matters, because a unit takes the next name when a command first uses it.
 * What is checked here lies between commands: choosing one by its keyword, sharing files,
 * numbering pages and ending the run. The page number test drives the listing directly instead of
 * a deck.
 */
#include "post/driver.hpp"

#include <gtest/gtest.h>

#include "post_fixture.hpp"

namespace {

using post_testing::openingLines;
using post_testing::record;
using post_testing::runPost;
using testing_support::lines;
using testing_support::TempDir;

// Builds an expected listing: the opening lines that a run writes before its first card, followed
// by the given ones.
std::vector<std::string> withOpening(std::vector<std::string> rest) {
    std::vector<std::string> all = openingLines();
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

TEST(PostDriver, EmptyDeckGivesBannerPageOneAndTheStop) {
    const auto result = runPost("");
    EXPECT_EQ(result.status, 0);
    // Checked on the raw text, because lines() takes the line ends away and the comparison after
    // it would not notice a change in them.
    EXPECT_EQ(result.output.substr(0, 5), "\r\n\f\b ");
    EXPECT_EQ(lines(result.output), withOpening({"Stop - Program terminated."}));
}

// Keywords are compared on four columns, short cards being filled with blanks: "END" and "END of
// the deck" both match "END ", while "ENDS" does not. A 9999 card is passed over, and "PE" is
// reported as "PE  ".
TEST(PostDriver, EndCardsAndSkippedCards) {
    struct Case {
        const char* deck;
        std::vector<std::string> after;  // the lines after the opening
    };
    const std::vector<Case> cases{
        {"9999\n9999\nEND\n", {"Stop - Program terminated."}},
        {"END \nPEAK\n", {"Stop - Program terminated."}},
        {"9999 anything\r\nEND of the deck\r\n", {"Stop - Program terminated."}},
        {"ENDS\nPEAK\n", {"", "  KEYWORD NOT AMONG THOSE EXPECTED: ENDS", "Stop - Program terminated."}},
        {"peak\n", {"", "  KEYWORD NOT AMONG THOSE EXPECTED: peak", "Stop - Program terminated."}},
        {"\n", {"", "  KEYWORD NOT AMONG THOSE EXPECTED:     ", "Stop - Program terminated."}},
        {"PE\n", {"", "  KEYWORD NOT AMONG THOSE EXPECTED: PE  ", "Stop - Program terminated."}},
    };
    for (const Case& c : cases) {
        const auto result = runPost(c.deck);
        // One line after the opening is the stop alone, a normal end; the rows with an error
        // message have three lines.
        EXPECT_EQ(result.status, c.after.size() == 1 ? 0 : 2) << c.deck;  // 2: a fatal input error
        EXPECT_EQ(lines(result.output), withOpening(c.after)) << c.deck;
    }
}

TEST(PostDriver, PageNumbersBeyondThreeDigitsShowAsterisks) {
    std::ostringstream out;
    common::Listing listing(out);
    listing.setPageHeader(post::writePageHeader);
    // Brings the count to 998 without writing anything, so the two pages started next are 999, the
    // last that fits three digits, and 1000.
    for (int page = 1; page <= 998; ++page) listing.countPageWithoutHeader();
    listing.startPage();
    listing.startPage();
    const std::string page999 = post_testing::pageHeader(999);
    const std::string page1000 = page999.substr(0, page999.size() - 3) + "***";
    EXPECT_EQ(lines(out.str()), (std::vector<std::string>{"", page999, "", page1000}));
    // The count starts afresh with a page: after two headers it is 3, the lines of one header, and
    // not 6.
    EXPECT_EQ(listing.lineCount(), 3);
}

}  // namespace

namespace {

using namespace post_testing;

// Cards for one-hour averages with factor and scale 1. The 30 blanks leave the hours, the days and
// the hours per record empty, so the file is read to its end with record k listed as hour k.
std::string peakDeck(const std::string& receptors, const std::string& threshold = "1.") {
    return "PEAK\n" + blanks(10) + "    1" + field(threshold, 10) + blanks(30) + "\n" + blanks(10) +
           "        1.UNITS   " + blanks(2) + "         F" + field(receptors, 5) + "        1.\n";
}

TEST(PostDriver, FileEightIsReadFromItsStartByEveryCommand) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), {record(1, 2, 3, 4, {5.0f}), record(1, 2, 3, 4, {0.5f})});
    const std::string once = runPost(peakDeck("1"), {dir.file("conc")}).output;
    const std::string twice = runPost(peakDeck("1") + "9999\n" + peakDeck("1") + "END\n", {dir.file("conc")}).output;
    // The second analysis repeats the first, page numbers aside.
    const std::string stop = "Stop - Program terminated.\r\n";
    // The stop line is cut off because in the longer run the second analysis stands before it.
    const std::string first = once.substr(0, once.size() - stop.size());
    const std::size_t opening = first.find("\r\n\r\n\r\n\r\n  PEAK");
    ASSERT_NE(opening, std::string::npos);
    std::string analysis = first.substr(opening);
    // Compared up to the first page heading, since the page numbers differ from there on.
    EXPECT_NE(twice.find(analysis.substr(0, analysis.find("PAGE"))), std::string::npos);
    // The first record alone reaches the threshold (5.0 against 1, then 0.5), so the line occurs
    // once in each analysis. The second must lie behind the first by exactly the text the longer
    // run has more, which also shows that the 9999 card writes nothing.
    EXPECT_EQ(twice.find("EXCEEDED AT DAY    1 HOUR  1"),
              twice.rfind("EXCEEDED AT DAY    1 HOUR  1") - (twice.size() - once.size()));
    // Page 1 belongs to the opening and an analysis takes four pages, so two of them end on page
    // 9.
    EXPECT_NE(twice.find(pageHeader(9)), std::string::npos);
    EXPECT_EQ(twice.find(pageHeader(10)), std::string::npos);
}

TEST(PostDriver, UnrecognisedKeywordEndsTheRunBeforeLaterCommands) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), {record(1, 2, 3, 4, {5.0f})});
    const auto result = runPost("PEAKS\nPEAK\nTOPVAL\n" + peakDeck("1"), {dir.file("conc")});
    // "PEAKS" selects PEAK (columns 1-4); its cards are "PEAK" and "TOPVAL",
    // read as blanks and zeros: NR 0 is rejected.
    EXPECT_NE(result.output.find("# OF RECEPTORS SPECIFIED IS OUT OF RANGE (1-400):     0"), std::string::npos);
    const auto other = runPost("XYZW\n" + peakDeck("1"), {dir.file("conc")});
    EXPECT_EQ(other.output.find("PEAK"), std::string::npos);
    EXPECT_NE(other.output.find("KEYWORD NOT AMONG THOSE EXPECTED: XYZW\r\nStop"), std::string::npos);
}

TEST(PostDriver, FilesAreBoundInTheOrderOfFirstUse) {
    // AVERAGE reads file 8 and writes file 9; SEQADD then reads file 11 and
    // writes file 10; file 8 keeps its name for the later PEAK.
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), {record(1, 0, 0, 0, {2.0f}), record(2, 0, 0, 0, {4.0f})});
    writeConcentrationFile(dir.file("extra"), {record(7, 0, 0, 0, {1.0f})});
    // The names go to units 8, 9, 11 and 10 in turn: SEQADD reads its input before it writes, so
    // "extra" has to come before "sum".
    const auto result = runPost("AVER\n    2    1\nSEQA\n1 1\n3\n" + peakDeck("1"),
                                {dir.file("conc"), dir.file("avg"), dir.file("extra"), dir.file("sum")});
    EXPECT_EQ(result.status, 0) << result.output;
    // The average of 2 and 4 is 3, and the weather is that of the window's last record: 2, not 1.
    // The sum below is 1 times the factor 3, with the weather of its own input.
    EXPECT_EQ(readConcentrationFile(dir.file("avg"), 1), (std::vector<Record>{record(2, 0, 0, 0, {3.0f})}));
    EXPECT_EQ(readConcentrationFile(dir.file("sum"), 1), (std::vector<Record>{record(7, 0, 0, 0, {3.0f})}));
    // Hour 2 proves that PEAK read "conc", as the other three files hold a single record.
    EXPECT_NE(result.output.find("EXCEEDED AT DAY    1 HOUR  2"), std::string::npos);
}

TEST(PostDriver, RecordsShorterThanTheReceptorCountStopEveryAnalysis) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), {record(1, 2, 3, 4, {1.0f, 2.0f})});
    // The decks ask for three receptors of records that hold two. SEQADD is expected to name unit
    // 11 although it gets the same first file, since the unit belongs to the command and not to
    // the name.
    const std::vector<std::pair<std::string, int>> decks{
        {peakDeck("3"), 8},
        {"TOPV\n" + blanks(10) + "    1    1    2\n" + blanks(10) + "         3\n", 8},
        {"CUMF\n" + blanks(60) + "         1    1    3\n" + blanks(10) + "       1.0\n", 8},
        {"AVER\n    1    3\n", 8},
        {"SEQA\n1 3\n1\n", 11},
    };
    for (const auto& [deck, unit] : decks) {
        const auto result = runPost(deck, {dir.file("conc"), dir.file("out")});
        EXPECT_EQ(result.status, 1) << deck;
        EXPECT_NE(result.output.find("Run-time error: unit " + std::to_string(unit) + ": record shorter"),
                  std::string::npos)
            << result.output;
        // A run-time error leaves at once with status 1, without the stop line that a rejected
        // card still gets.
        EXPECT_EQ(result.output.find("Stop - Program terminated."), std::string::npos);
    }
}

TEST(PostDriver, MissingConcentrationFileIsARunTimeError) {
    TempDir dir;
    const auto result = runPost(peakDeck("1"), {dir.file("none")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("Run-time error: unit 8: file "), std::string::npos) << result.output;
}

TEST(PostDriver, FilesWrittenByAverageAndSeqaddAreAnalysedInALaterRun) {
    TempDir dir;
    std::vector<Record> hours;
    for (int k = 1; k <= 6; ++k)
        hours.push_back(record(100 * k, 10 * k, k, 2, {static_cast<float>(k), static_cast<float>(7 - k)}));
    writeConcentrationFile(dir.file("conc"), hours);
    const auto averaging = runPost("AVER\n    2    2\n", {dir.file("conc"), dir.file("avg")});
    ASSERT_EQ(averaging.status, 0) << averaging.output;
    // Six records meet five averages, and the adding ends with the shorter file: five sums.
    const auto adding = runPost("SEQA\n2 2\n1.0\n10.0\n", {dir.file("conc"), dir.file("avg"), dir.file("sum")});
    ASSERT_EQ(adding.status, 0) << adding.output;
    // Averages of records 1-2 .. 5-6: (1.5, 5.5) .. (5.5, 1.5); the sums
    // add record k of the input to ten times record k of the averages.
    const auto averaged = runPost(peakDeck("2", "5."), {dir.file("avg")});
    ASSERT_EQ(averaged.status, 0) << averaged.output;
    // Were the heading missing, find would give npos and substr would throw, which fails the test
    // here.
    const auto summary = averaged.output.substr(averaged.output.find("TOTAL MAXIMUM"));
    EXPECT_NE(summary.find("FOR     5 ( 1-HOUR)"), std::string::npos) << summary;
    EXPECT_NE(summary.find("  CONC !   5.500!   5.500!\r\nDAY/HR !   1   5!   1   1!"), std::string::npos) << summary;
    const auto summed = runPost(peakDeck("2", "40."), {dir.file("sum")});
    ASSERT_EQ(summed.status, 0) << summed.output;
    const auto sums = summed.output.substr(summed.output.find("TOTAL MAXIMUM"));
    // Sums at record k: k + 10 (k + 0.5) and (7 - k) + 10 (6.5 - k): the
    // highest are 60 (record 5) and 61 (record 1); two of each reach 40.
    EXPECT_NE(sums.find("FOR     5 ( 1-HOUR)"), std::string::npos) << sums;
    EXPECT_NE(sums.find("  CONC !  60.000!  61.000!\r\nDAY/HR !   1   5!   1   1!"), std::string::npos) << sums;
    // The sums are 16, 27, 38, 49, 60 at receptor 1 and 61, 50, 39, 28, 17 at receptor 2, so the
    // threshold of 40 is reached twice at both.
    EXPECT_NE(summed.output.find("  1-  2!     2  !     2  !"), std::string::npos);
}

}  // namespace
