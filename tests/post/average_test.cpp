// AVERAGE: the moving averages written to file 9, record by record, the
// listing, and every fatal message.
#include "post/average.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "post_fixture.hpp"

namespace {

using namespace post_testing;
using testing_support::lines;
using testing_support::TempDir;

// The counts are passed as text so that a case can give a card the program must refuse, such as
// "-4" or "401". The closing newline lets decks be joined with +, which the test with two commands
// relies on.
std::string averageDeck(const std::string& hours, const std::string& receptors) {
    return "AVER\n" + field(hours, 5) + field(receptors, 5) + "\n";
}

// Record k (1-based) holds k and 10 k at receptors 1 and 2, header (k, 2k,
// 3k, 4k).
std::vector<Record> counting(int count) {
    // Receptor 2 is ten times receptor 1, so a mix-up of receptors shows in the values.
    // Consecutive whole numbers give a window a mean that is easy to check: records 1 to 3 average
    // 2 and 20. The header fields differ too, so a swapped field is noticed.
    std::vector<Record> result;
    for (int k = 1; k <= count; ++k)
        result.push_back(record(k, 2 * k, 3 * k, 4 * k, {static_cast<float>(k), static_cast<float>(10 * k)}));
    return result;
}

// Holds what a run prints up to and including the card echo; the caller supplies everything after
// it in rest, down to the stop message. Cases that fail before the echo cannot use it and build
// their listing from openingLines themselves.
std::vector<std::string> averageListing(const std::string& hours, const std::string& receptors,
                                        std::vector<std::string> rest) {
    std::vector<std::string> all = openingLines();
    for (std::string line : {"", "", "  AVERAGE", "", "", ""}) all.push_back(line);
    all.push_back(blanks(9) + "# OF HOURS = " + field(hours, 5) + ", # OF RECEPTORS = " + field(receptors, 5));
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

TEST(Average, ThreeHourWindowOverTenRecords) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), counting(10));
    const auto result = runPost(averageDeck("3", "2"), {dir.file("conc"), dir.file("avg")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(lines(result.output),
              averageListing("3", "2", {"", blanks(9) + "    8 RECORDS UPDATED", pageHeader(2), "",
                                        "Stop - Program terminated."}));
    // Output record k is the mean of input records k to k + 2 with the
    // header of record k + 2.
    std::vector<Record> expected;
    // Ten records and a window of 3 give 10 - 3 + 1 = 8 averages. The last, k = 8, covers records
    // 8 to 10: values 9 and 90 under the header (10, 20, 30, 40).
    for (int k = 1; k <= 8; ++k)
        expected.push_back(record(k + 2, 2 * (k + 2), 3 * (k + 2), 4 * (k + 2),
                                  {static_cast<float>(k + 1), static_cast<float>(10 * (k + 1))}));
    EXPECT_EQ(readConcentrationFile(dir.file("avg"), 2), expected);
    EXPECT_EQ(std::filesystem::file_size(dir.file("avg")), framedFileBytes(8, 2));
}

TEST(Average, OneHourCopiesTheFileAfterTheWarning) {
    TempDir dir;
    const std::vector<Record> input{record(85, 360, 5, 1, {0.25f, -3.0f, 1.0e-7f}),
                                    record(9999, 10, 6, 12, {7.0f, 0.0f, 3.5e-9f}),
                                    record(0, 0, 1, 1, {1.0e30f, 2.0f, 6.0f})};
    writeConcentrationFile(dir.file("conc"), input);
    const auto result = runPost(averageDeck("1", "3"), {dir.file("conc"), dir.file("avg")});
    // For one hour the message is only a warning: the run goes on and updates all three records.
    // The same line comes before a fatal message when the hours are 0 or -4.
    EXPECT_EQ(lines(result.output),
              averageListing("1", "3", {"", "  NUMBER OF HOURS TOO SMALL.", "", blanks(9) + "    3 RECORDS UPDATED",
                                        pageHeader(2), "", "Stop - Program terminated."}));
    // The comparison is exact, so no rounding from an earlier record may remain. Receptor 3 goes
    // from 1.0e-7 to 3.5e-9; a running sum that added the new value before taking off the old
    // could lose the last digits of the small one.
    EXPECT_EQ(readConcentrationFile(dir.file("avg"), 3), input);
    EXPECT_EQ(std::filesystem::file_size(dir.file("avg")), framedFileBytes(3, 3));
}

TEST(Average, TwentyFourHourWindowOverFourHundredReceptors) {
    TempDir dir;
    std::vector<Record> input;
    for (int k = 1; k <= 30; ++k) {
        std::vector<float> values;
        // Both 24 hours and 400 receptors are the upper limits the program accepts. The remainder
        // keeps each value at 96 or less, so a window sum is at most 24 * 96 = 2304 and carries no
        // rounding.
        for (int r = 1; r <= 400; ++r) values.push_back(static_cast<float>((k * r) % 97));
        input.push_back(record(k, 0, 0, 0, values));
    }
    writeConcentrationFile(dir.file("conc"), input);
    runPost(averageDeck("24", "400"), {dir.file("conc"), dir.file("avg")});
    const auto output = readConcentrationFile(dir.file("avg"), 400);
    // Thirty records hold 30 - 24 + 1 = 7 full windows. This must be an ASSERT because the loop
    // below indexes output up to element 6.
    ASSERT_EQ(output.size(), 7u);
    EXPECT_EQ(std::filesystem::file_size(dir.file("avg")), framedFileBytes(7, 400));
    for (int k = 1; k <= 7; ++k) {
        // An average carries the header of the last record in its window: output 1 covers records
        // 1 to 24 and so has 24 in its first field.
        EXPECT_EQ(output[static_cast<std::size_t>(k - 1)].header, (common::ConcentrationHeader{k + 23, 0, 0, 0}));
        for (int r = 1; r <= 400; ++r) {
            // The sums are whole numbers, exact in 32-bit reals.
            int sum = 0;
            for (int j = k; j < k + 24; ++j) sum += (j * r) % 97;
            // With an exact sum, the division by 24 is the only step that rounds, so equality can
            // be asked for without a tolerance. ASSERT stops at the first wrong value instead of
            // reporting up to 2800.
            ASSERT_EQ(output[static_cast<std::size_t>(k - 1)].values[static_cast<std::size_t>(r - 1)],
                      static_cast<float>(sum) / 24.0f)
                << "record " << k << " receptor " << r;
        }
    }
}

TEST(Average, TheWindowSumIsUpdatedNotSummedAfresh) {
    // With a window of 2 the sum of records 1 and 2 is 1e8 + 1 = 1e8 in
    // 32-bit reals; taking record 1 off and adding record 3 leaves 0 + 1, so
    // the second average is 0.5 where a fresh sum would give 1.
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), {record(1, 0, 0, 0, {1.0e8f}), record(2, 0, 0, 0, {1.0f}),
                                              record(3, 0, 0, 0, {1.0f})});
    runPost(averageDeck("2", "1"), {dir.file("conc"), dir.file("avg")});
    const auto output = readConcentrationFile(dir.file("avg"), 1);
    ASSERT_EQ(output.size(), 2u);
    EXPECT_EQ(output[0].values[0], 5.0e7f);
    // The order within the update matters as well: adding record 3 before taking record 1 off
    // would give 1e8 + 1 = 1e8, then 0, and an average of 0 instead of 0.5.
    EXPECT_EQ(output[1].values[0], 0.5f);
}

TEST(Average, ShortFiles) {
    TempDir dir;
    writeConcentrationFile(dir.file("two"), counting(2));
    writeConcentrationFile(dir.file("one"), counting(1));
    // NHRS - 1 records fill the window: two records for NHRS 3 give none.
    const auto two = runPost(averageDeck("3", "2"), {dir.file("two"), dir.file("avg")});
    // The end of the file just after the window is filled is a normal end: the count is 0 and no
    // error is printed.
    EXPECT_EQ(lines(two.output), averageListing("3", "2", {"", blanks(9) + "    0 RECORDS UPDATED", pageHeader(2),
                                                           "", "Stop - Program terminated."}));
    // With no average to write, the output file is not created at all, not even as an empty one.
    // The second run uses the same name, so its own check depends on this one holding.
    EXPECT_FALSE(std::filesystem::exists(dir.file("avg")));

    // One record is fewer than the two needed to fill the window, which makes the end of file
    // fatal. The extra AVER would print a second title if the run went on, so the exact listing
    // also proves that it stopped.
    const auto one = runPost(averageDeck("3", "2") + "AVER\n", {dir.file("one"), dir.file("avg")});
    EXPECT_EQ(one.status, 2);
    EXPECT_EQ(lines(one.output),
              averageListing("3", "2", {"", "  UNEXPECTED END OF FILE.", "Stop - Program terminated."}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("avg")));
}

TEST(Average, FatalMessagesComeBeforeAnyRecordIsRead) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), counting(5));
    struct Case {
        std::string deck;
        std::vector<std::string> after;  // the lines after the title
    };
    // The title is printed before the card is read, so it is common to all the cases. The echo is
    // not: a card that cannot be read is refused before its numbers are echoed, as the first two
    // cases show.
    const std::string title[] = {"", "", "  AVERAGE", "", "", ""};
    auto echo = [](const char* hours, const char* receptors) {
        return blanks(9) + "# OF HOURS = " + field(hours, 5) + ", # OF RECEPTORS = " + field(receptors, 5);
    };
    // The hours are checked before the receptors, and the first fatal message ends the run: "-4"
    // with "0" reports only the hours. One hour with 401 receptors gets the warning first and then
    // fails on the receptors.
    const std::vector<Case> cases{
        {"AVER", {"", "  ILLEGAL CARD FORMAT FOR DATA."}},
        {"AVER\n  3.0    2\n", {"", "  ILLEGAL CARD FORMAT FOR DATA."}},
        {averageDeck("0", "2"),
         {echo("0", "2"), "", "  NUMBER OF HOURS TOO SMALL.", "", "  NUMBER OF HOURS OUT OF RANGE (1-24)."}},
        {averageDeck("-4", "0"),
         {echo("-4", "0"), "", "  NUMBER OF HOURS TOO SMALL.", "", "  NUMBER OF HOURS OUT OF RANGE (1-24)."}},
        {averageDeck("25", "2"), {echo("25", "2"), "", "  NUMBER OF HOURS OUT OF RANGE (1-24)."}},
        {averageDeck("3", "0"), {echo("3", "0"), "", "  NUMBER OF RECEPTORS OUT OF RANGE (1-400)."}},
        {averageDeck("1", "401"),
         {echo("1", "401"), "", "  NUMBER OF HOURS TOO SMALL.", "", "  NUMBER OF RECEPTORS OUT OF RANGE (1-400)."}},
    };
    for (const Case& c : cases) {
        // A command after a complete card is never reached.
        const std::string deck = c.deck.ends_with('\n') ? c.deck + "AVER\n" : c.deck;
        // The bare "AVER" has no newline, so a further command would run into it on the same line;
        // that deck is passed as it is, to end where its data card should be.
        const auto result = runPost(deck, {dir.file("conc"), dir.file("avg")});
        EXPECT_EQ(result.status, 2) << c.deck;
        std::vector<std::string> expected = openingLines();
        expected.insert(expected.end(), std::begin(title), std::end(title));
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        expected.push_back("Stop - Program terminated.");
        EXPECT_EQ(lines(result.output), expected) << c.deck;
        EXPECT_FALSE(std::filesystem::exists(dir.file("avg"))) << c.deck;
    }
}

TEST(Average, SecondCommandRereadsFileEightAndAppendsToFileNine) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), counting(4));
    // The second command needs all four records for its single window. If it went on from where
    // the first one stopped, it would meet the end of the file instead.
    runPost(averageDeck("3", "2") + averageDeck("4", "1"), {dir.file("conc"), dir.file("avg")});
    // Two records of the first command (2 receptors), then one of the
    // second (1 receptor: the mean of receptor 1 over records 1 to 4).
    std::ifstream in(dir.file("avg"), std::ios::binary);
    common::UnformattedInput file(in, 9);
    common::ConcentrationRecord record;
    // The receptor count has to match the command that wrote the record: 2 for the first two
    // records, then 1.
    ASSERT_TRUE(common::readConcentrationRecord(file, 2, record));
    EXPECT_EQ(record.chi[0], 2.0f);
    ASSERT_TRUE(common::readConcentrationRecord(file, 2, record));
    EXPECT_EQ(record.header.mix, 4);
    // The second window of the first command covers records 2 to 4, so receptor 2 is (20 + 30 +
    // 40) / 3 = 30.
    EXPECT_EQ(record.chi[1], 30.0f);
    ASSERT_TRUE(common::readConcentrationRecord(file, 1, record));
    EXPECT_EQ(record.header.mix, 4);
    EXPECT_EQ(record.chi[0], 2.5f);
    EXPECT_FALSE(common::readConcentrationRecord(file, 1, record));
    // Each framedFileBytes term counts the two bytes that occur once per file. Both commands write
    // into one file, so one such pair is taken off the sum.
    EXPECT_EQ(std::filesystem::file_size(dir.file("avg")), framedFileBytes(2, 2) + framedFileBytes(1, 1) - 2);
}

}  // namespace
