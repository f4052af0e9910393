/*
 * These tests run the preprocessor in process on small binary day files built in a temporary
 * folder, and compare its exit status, its output text and its hourly text file with exact values.
 * Most cases go through runPre with a control card giving the number of days to skip and the
 * number to convert; the cases about file names and the full device call runWithDeck directly. The
 * day file is unit 2 and is read after the card (unit 5); the hourly file is unit 3 and is opened
 * only when a first record is ready. Running out of days is a normal stop with status 0, while a
 * malformed record is a run-time error with status 1 that keeps the days already written.
 */
#include "pre/preprocessor.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pre_fixture.hpp"

namespace {

using pre::DayRecord;
using pre_testing::bannerBytes;
using pre_testing::card;
using pre_testing::dayBytes;
using pre_testing::framed;
using pre_testing::headerBytes;
using pre_testing::plainDay;
using pre_testing::plainDays;
using pre_testing::runPre;
using pre_testing::stopLine;
using pre_testing::writeDays;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// An expected hourly record: the time stamp (columns 1-7), a blank, then
// direction, speed, mixing height, class and temperature in six columns each.
std::string hourLine(const std::string& stamp, const std::string& direction, const std::string& speed,
                     const std::string& mixing, const std::string& stability, const std::string& temperature) {
    // The fields are joined as given, with no padding or width check, so each argument must
    // already be six characters wide. Seven for the stamp, one blank and five times six make 38
    // columns.
    return stamp + " " + direction + speed + mixing + stability + temperature;
}

// Fixed to year 89, day 46, the date of the one day in the next test. The hour is right-aligned in
// two columns: 1 gives "89 46 1" and 12 gives "89 4612".
std::string stamp(int hour) { return std::string("89 46") + (hour < 10 ? " " : "") + std::to_string(hour); }

TEST(Preprocessor, ConvertsEveryHourAsWritten) {
    // Each altered hour differs from the plain day in one quantity only, so a mismatch points to a
    // single conversion. Hours 22 to 24 stay plain.
    DayRecord day = plainDay(89, 46.0f);
    day.flowDirection[0] = 180.0f;    // turned to 360, not 0
    day.flowDirection[1] = 0.0f;      // 180
    day.flowDirection[2] = 190.0f;    // 370 becomes 10
    day.flowDirection[3] = 350.0f;    // 170
    day.flowDirection[4] = 560.0f;    // 740, wrapped once only: 380
    day.flowDirection[5] = -30.0f;    // 150: only sums above 360 are wrapped
    day.flowDirection[6] = 180.4f;    // 360.4 becomes 0.4
    // Dividing by about 0.447 gives miles per hour: the plain 2 m/s becomes 4.47 and prints as
    // 4.5, and 50 m/s becomes 111.8.
    day.windSpeed[7] = 0.44707f;      // 1 mile per hour
    day.windSpeed[8] = 0.0f;
    day.windSpeed[9] = 10.0f;
    day.windSpeed[10] = 50.0f;
    day.windSpeed[11] = -9.0f;        // a missing-value marker passes through converted
    // Fahrenheit is (K - 273.15) x 1.8 + 32. The plain 288 K gives 14.85 x 1.8 + 32 = 58.73,
    // printed 58.7, and 0 K gives -459.67, which just fills its six columns.
    day.temperature[12] = 273.15f;    // 32 degrees Fahrenheit
    day.temperature[13] = 0.0f;
    day.temperature[14] = 400.0f;
    day.stabilityClass[15] = 7;       // no mapping to 6 here
    day.stabilityClass[16] = 0;
    day.stabilityClass[17] = -1;
    day.mixingHeight[18] = {850.4f, 9999.0f};  // the second height is not used
    // Six digits and the decimal point need seven columns, so the field is filled with asterisks
    // and the run still ends with status 0.
    day.mixingHeight[19] = {123456.0f, 1.0f};  // too wide for F6.0
    day.mixingHeight[20] = {-999.0f, 1.0f};

    TempDir dir;
    writeDays(dir.file("days.bin"), {day});
    const auto run = runPre(card(0, 1), dir.file("days.bin"), dir.file("hourly.txt"));
    EXPECT_EQ(run.result.status, 0);
    EXPECT_EQ(run.result.output, bannerBytes + stopLine);

    // The plain hour: 2 m/s, 500 m, class 4, 288 K, flow toward 90 degrees.
    const std::string d = "  270.", s = "   4.5", m = "  500.", c = "    4.", t = "  58.7";
    // Array index i of the day appears as hour i + 1, so flowDirection[0] is checked by stamp(1)
    // and mixingHeight[20] by stamp(21).
    const std::vector<std::string> expected{
        hourLine(stamp(1), "  360.", s, m, c, t),
        hourLine(stamp(2), "  180.", s, m, c, t),
        hourLine(stamp(3), "   10.", s, m, c, t),
        hourLine(stamp(4), "  170.", s, m, c, t),
        hourLine(stamp(5), "  380.", s, m, c, t),
        hourLine(stamp(6), "  150.", s, m, c, t),
        hourLine(stamp(7), "    0.", s, m, c, t),
        hourLine(stamp(8), d, "   1.0", m, c, t),
        hourLine(stamp(9), d, "    .0", m, c, t),
        hourLine(stamp(10), d, "  22.4", m, c, t),
        hourLine(stamp(11), d, " 111.8", m, c, t),
        hourLine(stamp(12), d, " -20.1", m, c, t),
        hourLine(stamp(13), d, s, m, c, "  32.0"),
        hourLine(stamp(14), d, s, m, c, "-459.7"),
        hourLine(stamp(15), d, s, m, c, " 260.3"),
        hourLine(stamp(16), d, s, m, "    7.", t),
        hourLine(stamp(17), d, s, m, "    0.", t),
        hourLine(stamp(18), d, s, m, "   -1.", t),
        hourLine(stamp(19), d, s, "  850.", c, t),
        hourLine(stamp(20), d, s, "******", c, t),
        hourLine(stamp(21), d, s, " -999.", c, t),
        hourLine(stamp(22), d, s, m, c, t),
        hourLine(stamp(23), d, s, m, c, t),
        hourLine(stamp(24), d, s, m, c, t),
    };
    EXPECT_EQ(run.hourly, expected);
    // 38 columns, each record ended by CR LF, nothing after the last.
    EXPECT_EQ(readFile(dir.file("hourly.txt")).size(), 24u * 40u);
}

// The day number is stored as a float, so a value a hair under a whole day must still count as
// that day, without rounding half days up.
TEST(Preprocessor, YearAndDayColumns) {
    struct Case {
        std::int32_t year;
        float dayValue;
        const char* columns;  // columns 1 to 5
    };
    // The expected days fit adding 0.001 and dropping the fraction: 45.9995 becomes 46.0005 and
    // gives 46, while 45.998 becomes 45.999 and gives 45. A value too wide for its columns turns
    // into asterisks there and leaves the neighbouring field alone.
    const std::vector<Case> cases{
        {89, 46.0f, "89 46"},
        {89, 45.9995f, "89 46"},  // less than 0.001 below 46
        {89, 45.998f, "89 45"},
        {89, 45.5f, "89 45"},
        {89, 0.9995f, "89  1"},
        {88, 366.0f, "88366"},
        {5, 1.0f, " 5  1"},
        {0, 200.0f, " 0200"},
        {100, 1.0f, "**  1"},  // a year of 100 does not fit I2
        {-1, 1.0f, "-1  1"},
        {89, 1000.0f, "89***"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeDays(dir.file("days.bin"), {plainDay(c.year, c.dayValue)});
        const auto run = runPre(card(0, 1), dir.file("days.bin"), dir.file("hourly.txt"));
        EXPECT_EQ(run.result.status, 0) << c.columns;
        // Must stop the test on a wrong count, because the loop below indexes 24 records without
        // checking.
        ASSERT_EQ(run.hourly.size(), 24u) << c.columns;
        for (std::size_t h = 0; h < 24; ++h) {
            EXPECT_EQ(run.hourly[h].substr(0, 5), c.columns) << c.columns << " hour " << h + 1;
            // The hour sits in columns 6 and 7; stoi skips the leading blank of hours 1 to 9.
            EXPECT_EQ(std::stoi(run.hourly[h].substr(5, 2)), static_cast<int>(h + 1));
        }
    }
}

TEST(Preprocessor, SkipsThenConvertsUpToTheEndOfTheFile) {
    struct Case {
        int skip;
        int convert;
        std::vector<int> days;  // the days written, 24 records each
    };
    // The file holds days 10, 11 and 12. Skipping 2 and asking for 5 yields day 12 alone, skipping
    // 3 or more yields nothing, a negative skip acts as 0 and a negative convert count as nothing
    // to do.
    const std::vector<Case> cases{
        {0, 3, {10, 11, 12}}, {1, 1, {11}},   {2, 5, {12}},  {1, 9, {11, 12}}, {3, 1, {}},
        {7, 1, {}},           {0, 0, {}},     {-2, 1, {10}}, {0, -1, {}},
    };
    for (const Case& c : cases) {
        const std::string label = "skip " + std::to_string(c.skip) + " convert " + std::to_string(c.convert);
        TempDir dir;
        writeDays(dir.file("days.bin"), plainDays(89, 10, 3));
        const auto run = runPre(card(c.skip, c.convert), dir.file("days.bin"), dir.file("hourly.txt"));
        EXPECT_EQ(run.result.status, 0) << label;
        // The closing line is the same whether the count was met or the file ran out first.
        EXPECT_EQ(run.result.output, bannerBytes + stopLine) << label;
        // Nothing written: the hourly file is never opened, so never created.
        EXPECT_EQ(run.hourlyWritten, !c.days.empty()) << label;
        std::vector<std::string> stamps;
        for (int day : c.days)
            for (int hour = 1; hour <= 24; ++hour) {
                const std::string h = (hour < 10 ? " " : "") + std::to_string(hour);
                // The day field is three columns wide, and the blank after 89 is its first column.
                // This holds only for two-digit days such as the 10 to 12 used here.
                stamps.push_back("89 " + std::to_string(day) + h);
            }
        std::vector<std::string> written;
        for (const std::string& line : run.hourly) written.push_back(line.substr(0, 7));
        EXPECT_EQ(written, stamps) << label;
    }
}

TEST(Preprocessor, ConvertingNothingLeavesTheHourlyFileUnopened) {
    TempDir dir;
    writeDays(dir.file("days.bin"), plainDays(89, 1, 2));
    // Text from before the run shows whether the file was touched: opening it for output would
    // empty it even if no record followed.
    writeFile(dir.file("hourly.txt"), "an earlier run\r\n");
    // The two decks reach "nothing converted" by different routes: the first asks for no days, the
    // second skips both days and meets the end of the file before a first record. Both runs share
    // the folder, so the old text has to survive each.
    for (const std::string& deck : {card(0, 0), card(2, 1)}) {
        const auto run = runPre(deck, dir.file("days.bin"), dir.file("hourly.txt"));
        EXPECT_EQ(run.result.status, 0);
        EXPECT_EQ(readFile(dir.file("hourly.txt")), "an earlier run\r\n");
    }
    // Without a name for file 3 there is no prompt either.
    const auto run = testing_support::runWithDeck(pre::runPreprocessor, card(0, 0), {dir.file("days.bin")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, bannerBytes + stopLine);
}

TEST(Preprocessor, FilesBindInOrderOfFirstUse) {
    TempDir dir;
    writeDays(dir.file("days.bin"), plainDays(89, 1, 1));
    // No arguments: file 2 is asked for first, then file 3 at its first record.
    const std::string deck = card(0, 1) + dir.file("days.bin") + "\n" + dir.file("typed.txt") + "\n";
    // With no arguments the names come from the deck itself, so they must follow the card in the
    // order in which the files are first used.
    const auto run = testing_support::runWithDeck(pre::runPreprocessor, deck, {});
    EXPECT_EQ(run.status, 0);
    const std::string prompt = "File name missing or blank - please enter file name\r\nUNIT ";
    const auto first = run.output.find(prompt + "2? ");
    const auto second = run.output.find(prompt + "3? ");
    // Both prompts must be found before their order is compared: npos is the largest value, so a
    // missing second prompt would otherwise pass the less-than check.
    ASSERT_NE(first, std::string::npos) << run.output;
    ASSERT_NE(second, std::string::npos) << run.output;
    EXPECT_LT(first, second);
    EXPECT_EQ(testing_support::lines(readFile(dir.file("typed.txt"))).size(), 24u);
}

TEST(Preprocessor, EndOfFileAtAnyReadIsTheProgramStop) {
    const std::string start(1, static_cast<char>(common::fileStartByte));
    // The false argument leaves off the end byte, so the data stop exactly at a record boundary.
    // That counts as a normal end, unlike a file cut inside a record.
    const std::string oneDayUnclosed = framed({headerBytes(), dayBytes(plainDay(89, 1.0f))}, false);
    struct Case {
        const char* what;
        std::string bytes;
        std::string deck;
        std::size_t records;
    };
    // The cases move the end of the data from before the start byte to after a complete day. In
    // the last one three days are asked for and one exists, so its 24 records are kept and the run
    // still succeeds.
    const std::vector<Case> cases{
        {"empty file", "", card(0, 1), 0},
        {"start byte only", start, card(0, 1), 0},
        {"header only, no end byte", framed({headerBytes()}, false), card(0, 1), 0},
        {"header only, end byte", framed({headerBytes()}), card(0, 1), 0},
        {"end while skipping", oneDayUnclosed, card(2, 1), 0},
        {"one day, physical end", oneDayUnclosed, card(0, 3), 24},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.file("days.bin"), c.bytes);
        const auto run = runPre(c.deck, dir.file("days.bin"), dir.file("hourly.txt"));
        EXPECT_EQ(run.result.status, 0) << c.what;
        EXPECT_EQ(run.result.output, bannerBytes + stopLine) << c.what;
        EXPECT_EQ(run.hourly.size(), c.records) << c.what;
    }
}

TEST(Preprocessor, LongerRecordsArePassedOverToTheirEnd) {
    // Four bytes longer than the 16-byte header used elsewhere; the surplus has to be passed over
    // before the first day is read.
    std::vector<std::byte> header(20, std::byte{0x55});
    std::vector<std::vector<std::byte>> recordList{header};
    for (int d = 1; d <= 3; ++d) {
        std::vector<std::byte> day = dayBytes(plainDay(89, static_cast<float>(d)));
        // A day record holds 684 bytes, so 16 filler bytes follow the data. If they were taken as
        // the start of the next record, the dates checked below would be wrong.
        day.resize(700, std::byte{0xFF});
        recordList.push_back(day);
    }
    TempDir dir;
    writeFile(dir.file("days.bin"), framed(recordList));
    // Skipping one day and converting two sends long records through both paths: day 1 is passed
    // over, and days 2 and 3 give 48 lines.
    const auto run = runPre(card(1, 2), dir.file("days.bin"), dir.file("hourly.txt"));
    EXPECT_EQ(run.result.status, 0);
    ASSERT_EQ(run.hourly.size(), 48u);
    EXPECT_EQ(run.hourly.front(), hourLine("89  2 1", "  270.", "   4.5", "  500.", "    4.", "  58.7"));
    EXPECT_EQ(run.hourly.back().substr(0, 7), "89  324");
}

TEST(Preprocessor, ReadErrorsStopWithARunTimeErrorAfterTheDaysDone) {
    const std::vector<std::byte> day1 = dayBytes(plainDay(89, 1.0f));
    const std::vector<std::byte> day2 = dayBytes(plainDay(89, 2.0f));
    std::string badTrailer = framed({headerBytes(), day1, day2});
    // The trailing length byte of the first segment of the second day record.
    badTrailer[1 + 18 + 696 + 129] = static_cast<char>(128);
    const std::string twoDays = framed({headerBytes(), day1, day2}, false);
    std::vector<std::byte> shortDay = day2;
    // Four bytes short of a full day record.
    shortDay.resize(680);

    struct Case {
        const char* what;
        std::string bytes;
        std::string deck;
        std::size_t records;
        std::string message;
    };
    // Record numbers in the messages count the header as record 1, so the first day is record 2
    // and the second is record 3. A short day is an error even when it is only skipped. Cutting
    // 100 bytes from the end falls inside the second day, since a framed day takes 696.
    const std::vector<Case> cases{
        {"wrong first byte", "X" + twoDays.substr(1), card(0, 2), 0,
         "unit 2: not an unformatted file (wrong first byte)"},
        {"short header", framed({std::vector<std::byte>(12), day1}), card(0, 1), 0,
         "unit 2: record shorter than requested in record 1"},
        {"short day converted", framed({headerBytes(), day1, shortDay}), card(0, 2), 24,
         "unit 2: record shorter than requested in record 3"},
        {"short day skipped", framed({headerBytes(), shortDay, day1}), card(1, 1), 0,
         "unit 2: record shorter than requested in record 2"},
        {"length bytes differ", badTrailer, card(0, 2), 24, "unit 2: segment length bytes differ in record 3"},
        {"file ends inside a record", twoDays.substr(0, twoDays.size() - 100), card(0, 2), 24,
         "unit 2: file ends inside a record in record 3"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.file("days.bin"), c.bytes);
        const auto run = runPre(c.deck, dir.file("days.bin"), dir.file("hourly.txt"));
        EXPECT_EQ(run.result.status, 1) << c.what;
        // The whole output is compared, which also shows that the normal stop line does not follow
        // an error.
        EXPECT_EQ(run.result.output, bannerBytes + "Run-time error: " + c.message + "\r\n") << c.what;
        EXPECT_EQ(run.hourly.size(), c.records) << c.what;
    }
}

TEST(Preprocessor, ControlCardAndMissingFileErrors) {
    TempDir dir;
    writeDays(dir.file("days.bin"), plainDays(89, 1, 1));
    struct Case {
        const char* what;
        std::string deck;
        std::string dayFile;
        std::string messageStart;
    };
    // The last case asks for no days at all and still fails, so file 2 is opened whatever the
    // counts are.
    const std::vector<Case> cases{
        {"unreadable card", "  abc    1\n", dir.file("days.bin"), "Run-time error: unit 5: "},
        {"no card", "", dir.file("days.bin"), "Run-time error: unit 5: "},
        // The card is read before file 2 is opened.
        {"unreadable card, no file 2", "    0    x\n", dir.file("none.bin"), "Run-time error: unit 5: "},
        {"no file 2", card(0, 0), dir.file("none.bin"),
         "Run-time error: unit 2: file " + dir.file("none.bin") + " does not exist"},
    };
    for (const Case& c : cases) {
        const auto run = runPre(c.deck, c.dayFile, dir.file("hourly.txt"));
        EXPECT_EQ(run.result.status, 1) << c.what;
        // Has to hold before the next line, where substr throws if the output is shorter than the
        // banner.
        ASSERT_EQ(run.result.output.substr(0, bannerBytes.size()), bannerBytes) << c.what;
        const std::string rest = run.result.output.substr(bannerBytes.size());
        // Only the start of the message is compared; for unit 5 the wording after the unit number
        // is left open.
        EXPECT_EQ(rest.substr(0, c.messageStart.size()), c.messageStart) << c.what << ": " << rest;
        EXPECT_EQ(rest.find("Stop"), std::string::npos) << c.what;
        EXPECT_FALSE(run.hourlyWritten) << c.what;
    }
}

TEST(Preprocessor, WriteErrorOnTheHourlyFileIsARunTimeError) {
    // This device accepts an open and fails each write for lack of space; systems without it skip
    // the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    writeDays(dir.file("days.bin"), plainDays(89, 1, 1));
    // One day is only 960 bytes, so a buffered stream may not meet the failure until it is flushed
    // or closed. The error must be reported even then.
    const auto run = testing_support::runWithDeck(pre::runPreprocessor, card(0, 1),
                                                  {dir.file("days.bin"), "/dev/full"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, bannerBytes + "Run-time error: unit 3: write error\r\n");
}

}  // namespace
