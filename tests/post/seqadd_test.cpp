// SEQADD: weighted sums of up to five files in step, the files' positions
// across commands, the free-format input and every fatal message.
#include "post/seqadd.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "post_fixture.hpp"

namespace {

using namespace post_testing;
using testing_support::lines;
using testing_support::TempDir;

// `count` records of two receptors: (base + k, -(base + k)), header (base, k, 0, 0).
std::vector<Record> numbered(int base, int count) {
    std::vector<Record> result;
    // The header and values both carry the origin of a record: base tells the file and k the
    // position in it. Record 2 of numbered(20, 3) is header (20, 2, 0, 0) with values 22 and -22,
    // so a sum that mixes files out of step or copies the wrong header cannot match.
    for (int k = 1; k <= count; ++k)
        result.push_back(record(base, k, 0, 0, {static_cast<float>(base + k), -static_cast<float>(base + k)}));
    return result;
}

// Builds the complete listing expected from a run with one SEQADD command, so tests compare every
// line and not just the sums. Factors go in as finished lines from factorLine; hours is
// right-justified in five columns. The listing ends with a page 2 header, because a new page is
// begun after the command even when the deck holds nothing more.
std::vector<std::string> seqaddListing(const std::vector<std::string>& factors, const std::string& hours) {
    std::vector<std::string> all = openingLines();
    for (std::string line : {"", "", "  SEQADD", "", "", "", "", ""}) all.push_back(line);
    all.insert(all.end(), factors.begin(), factors.end());
    for (std::string line : {std::string(), std::string(), blanks(9) + field(hours, 5) + " HOURS SUMMED",
                             pageHeader(2), std::string(), std::string("Stop - Program terminated.")})
        all.push_back(line);
    return all;
}

// The factor is passed as printed text, not as a number, so the caller fixes the format itself:
// six decimals and no zero before the point, as in ".500000".
std::string factorLine(int file, const std::string& factor) {
    return "    FILE # " + std::to_string(file) + ":  SCALE FACTOR = " + field(factor, 12);
}

TEST(Seqadd, OneFileWithAFactorOfTwo) {
    TempDir dir;
    writeConcentrationFile(dir.file("in"), numbered(100, 4));
    // The counts record gives one file and two receptors, the next record the factor. The paths
    // name the input files first and the output last.
    const auto result = runPost("SEQA\n1 2\n2.\n", {dir.file("in"), dir.file("out")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(lines(result.output), seqaddListing({factorLine(1, "2.000000")}, "4"));
    std::vector<Record> expected;
    for (int k = 1; k <= 4; ++k) {
        // Doubling whole numbers this small is exact in float, so the records can be compared with
        // ==; record 1 gives 2 × 101 = 202.
        const auto value = static_cast<float>(2 * (100 + k));
        expected.push_back(record(100, k, 0, 0, {value, -value}));
    }
    EXPECT_EQ(readConcentrationFile(dir.file("out"), 2), expected);
    // Reading back two values per record would not reveal extra ones, so the size is checked as
    // well: each record has 16 + 8 = 24 data bytes in one segment with 2 framing bytes, giving 1 +
    // 4 × 26 + 1 = 106.
    EXPECT_EQ(std::filesystem::file_size(dir.file("out")), framedFileBytes(4, 2));
}

TEST(Seqadd, ThreeFilesOfDifferentLengthsStopAtTheShortest) {
    // Files of 5, 3 and 4 records; the headers come from the third file.
    TempDir dir;
    writeConcentrationFile(dir.file("a"), numbered(10, 5));
    writeConcentrationFile(dir.file("b"), numbered(20, 3));
    writeConcentrationFile(dir.file("c"), numbered(30, 4));
    // The deck also exercises the free format: blanks and commas both separate values, -1 needs no
    // decimal point, and the three factors run on over two records.
    const auto result = runPost("SEQA\n 3, 2\n1.0, -1\n  0.5\n",
                                {dir.file("a"), dir.file("b"), dir.file("c"), dir.file("out")});
    EXPECT_EQ(lines(result.output), seqaddListing({factorLine(1, "1.000000"), factorLine(2, "-1.000000"),
                                                   factorLine(3, ".500000")},
                                                  "3"));
    std::vector<Record> expected;
    // For k = 1 the sum is 11 - 21 + 15.5 = 5.5. Every term is a multiple of one half, so float
    // arithmetic gives it exactly.
    for (int k = 1; k <= 3; ++k) {
        // (10 + k) - (20 + k) + 0.5 (30 + k)
        const float value = static_cast<float>(10 + k) - static_cast<float>(20 + k) + 0.5f * static_cast<float>(30 + k);
        expected.push_back(record(30, k, 0, 0, {value, -value}));
    }
    EXPECT_EQ(readConcentrationFile(dir.file("out"), 2), expected);
}

TEST(Seqadd, ValuesOnTheCountsRecordAreNotTakenAsFactors) {
    TempDir dir;
    writeConcentrationFile(dir.file("a"), numbered(0, 1));
    writeConcentrationFile(dir.file("b"), numbered(0, 1));
    // The 7. and 8. left on the counts record must be skipped, so the factors come from the next
    // two records: 3 × 1 + 4 × 1 = 7. Taking the leftovers would give 15. One receptor is asked
    // for although the files hold two, so the output keeps the first value.
    const auto result = runPost("SEQA\n2 1 7. 8.\n3.\n4.\n", {dir.file("a"), dir.file("b"), dir.file("out")});
    EXPECT_EQ(lines(result.output), seqaddListing({factorLine(1, "3.000000"), factorLine(2, "4.000000")}, "1"));
    EXPECT_EQ(readConcentrationFile(dir.file("out"), 1), (std::vector<Record>{record(0, 1, 0, 0, {7.0f})}));
}

TEST(Seqadd, SecondCommandReadsTheFilesOnFromWhereTheFirstLeftThem) {
    // Files of 5 and 3 records.  The first command sums 3 groups and reads
    // record 4 of the first file before the second ends.  A second command
    // over the first file alone finds its record 5; a third over both meets
    // the end of the first file at once.  File 10 receives all records in
    // order.
    TempDir dir;
    writeConcentrationFile(dir.file("a"), numbered(10, 5));
    writeConcentrationFile(dir.file("b"), numbered(20, 3));
    // The output stays the last path for all three commands, also for the second, which sums a
    // single file.
    const auto result = runPost("SEQA\n2 2\n1 1\nSEQA\n1 2\n1\nSEQA\n2 2\n1 1\n",
                                {dir.file("a"), dir.file("b"), dir.file("out")});
    EXPECT_EQ(result.status, 0);
    const auto listing = lines(result.output);
    std::vector<std::string> summed;
    for (const std::string& line : listing)
        if (line.ends_with(" HOURS SUMMED")) summed.push_back(line);
    // The third command finds nothing left to read, yet it still reports 0 hours and ends
    // normally.
    EXPECT_EQ(summed, (std::vector<std::string>{blanks(9) + "    3 HOURS SUMMED", blanks(9) + "    1 HOURS SUMMED",
                                                blanks(9) + "    0 HOURS SUMMED"}));
    std::vector<Record> expected;
    for (int k = 1; k <= 3; ++k) {
        // Both factors are 1, so the sum is (10 + k) + (20 + k), and the header is that of the
        // second file, the last one summed.
        const auto value = static_cast<float>(30 + 2 * k);
        expected.push_back(record(20, k, 0, 0, {value, -value}));
    }
    // Record 4 of the first file is missing here because the first command had already consumed it
    // when the second file ended.
    expected.push_back(record(10, 5, 0, 0, {15.0f, -15.0f}));
    EXPECT_EQ(readConcentrationFile(dir.file("out"), 2), expected);
    EXPECT_EQ(std::filesystem::file_size(dir.file("out")), framedFileBytes(4, 2));
}

TEST(Seqadd, EmptyInputGivesNoHoursAndNoOutputFile) {
    TempDir dir;
    writeConcentrationFile(dir.file("a"), {});
    const auto result = runPost("SEQA\n1 2\n1\n", {dir.file("a"), dir.file("out")});
    EXPECT_EQ(lines(result.output), seqaddListing({factorLine(1, "1.000000")}, "0"));
    // An input without records is no error, but the output must not be created before there is a
    // sum to write.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
}

TEST(Seqadd, FatalMessagesComeBeforeTheTitle) {
    TempDir dir;
    writeConcentrationFile(dir.file("a"), numbered(0, 2));
    struct Case {
        std::string deck;
        std::string message;
    };
    // Checks run in the order of these messages. "6 0" breaks both ranges and reports the files;
    // "5 401" has an allowed file count, so the receptors are reported. "2 2" with a single factor
    // runs out of input, and "1.5e" has an exponent without digits.
    const std::vector<Case> cases{
        {"SEQA\n", "  FORMAT ERROR IN READING NUMBER OF FILES, RECEPTORS."},
        {"SEQA\n1\n", "  FORMAT ERROR IN READING NUMBER OF FILES, RECEPTORS."},
        {"SEQA\n1 x2\n1.\n", "  FORMAT ERROR IN READING NUMBER OF FILES, RECEPTORS."},
        {"SEQA\n0 2\n1.\n", "  # OF INPUT FILES NOT BETWEEN 1 AND 5."},
        {"SEQA\n6 0\n1.\n", "  # OF INPUT FILES NOT BETWEEN 1 AND 5."},
        {"SEQA\n1 0\n1.\n", "  # OF RECEPTORS NOT BETWEEN 1 AND 400."},
        {"SEQA\n5 401\n1.\n", "  # OF RECEPTORS NOT BETWEEN 1 AND 400."},
        {"SEQA\n2 2\n1.\n", "  FORMAT ERROR IN READING SCALE FACTORS."},
        {"SEQA\n1 2\n1.5e\n", "  FORMAT ERROR IN READING SCALE FACTORS."},
    };
    for (const Case& c : cases) {
        const auto result = runPost(c.deck, {dir.file("a"), dir.file("out")});
        EXPECT_EQ(result.status, 2) << c.deck;
        // The whole listing is compared, which proves that neither the SEQADD title nor a second
        // page comes before the stop.
        std::vector<std::string> expected = openingLines();
        for (const std::string& line : {std::string(), c.message, std::string("   *** FATAL ERROR ***"),
                                        std::string("Stop - Program terminated.")})
            expected.push_back(line);
        EXPECT_EQ(lines(result.output), expected) << c.deck;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out"))) << c.deck;
    }
}

}  // namespace
