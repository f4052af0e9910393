// What a prekobu run says on standard error: the exit status and the one
// diagnostic of every way a run ends, the warning when no day is converted,
// and the run summary with the values the model will take as missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pre_fixture.hpp"
#include "support/diagnostics.hpp"
#include "support/golden.hpp"

namespace {

using pre_testing::card;
using pre_testing::plainDay;
using pre_testing::plainDays;
using pre_testing::writeDays;
using testing_support::diagnosticsOf;
using testing_support::summaryValue;
using testing_support::TempDir;
using testing_support::writeFile;

testing_support::ProgramResult prekobu(const std::string& deck, std::vector<std::string> arguments) {
    return testing_support::runWithDeck(pre::runPreprocessor, deck, std::move(arguments), "prekobu");
}

TEST(PreDiagnostics, EveryWayARunEndsHasItsStatusAndItsDiagnostics) {
    TempDir dir;
    writeDays(dir.file("two"), plainDays(89, 46, 2));
    writeFile(dir.file("damaged"), "K\x05" "abcde" "\x06");
    writeFile(dir.file("header"), pre_testing::framed({pre_testing::headerBytes()}));
    writeFile(dir.file("no records"), pre_testing::framed({}));
    struct Case {
        const char* name;
        std::string deck;
        const char* days;
        int status;
        const char* severity;  // of the one diagnostic, or "" for none
        std::string file;
        long line;
        const char* message;  // how its text begins
    };
    const std::vector<Case> cases = {
        {"days converted", card(0, 2), "two", 0, "", "", 0, ""},
        {"the file ends early", card(1, 5), "two", 0, "", "", 0, ""},
        {"no day asked for", card(0, 0), "two", 0, "warning", "<stdin>", 1,
         "no day was converted: the control card asks for 0 days"},
        {"every day skipped", card(2, 1), "two", 0, "warning", "two", 0,
         "no day was converted: the file ends after its header record and 2 day records, with 2 days to skip"},
        {"only the header record", card(0, 1), "header", 0, "warning", "header", 0,
         "no day was converted: the file ends after its header record and 0 day records, with 0 days to skip"},
        {"no record at all", card(0, 1), "no records", 0, "warning", "no records", 0,
         "no day was converted: the file holds no record"},
        {"unreadable control card", "    0   1x\n", "two", 1, "error", "<stdin>", 1, "cannot convert \"   1x\""},
        {"no control card", "", "two", 1, "error", "<stdin>", 1, "end of file"},
        {"damaged day file", card(0, 1), "damaged", 1, "error", "damaged", 1, "segment length bytes differ"},
    };
    for (const Case& c : cases) {
        const auto result = prekobu(c.deck, {dir.file(c.days), dir.file("hourly")});
        EXPECT_EQ(result.status, c.status) << c.name;
        const auto found = diagnosticsOf(result.errors, "prekobu");
        if (std::string(c.severity).empty()) {
            EXPECT_TRUE(found.empty()) << c.name << "\n" << result.errors;
        } else {
            ASSERT_EQ(found.size(), 1u) << c.name << "\n" << result.errors;
            EXPECT_EQ(found[0].severity, c.severity) << c.name;
            EXPECT_EQ(found[0].file, c.file == "<stdin>" ? c.file : dir.file(c.file)) << c.name;
            EXPECT_EQ(found[0].line, c.line) << c.name;
            EXPECT_EQ(found[0].message.rfind(c.message, 0), 0u) << c.name << ": " << found[0].message;
        }
        EXPECT_EQ(summaryValue(result.errors, "exit status"), c.status == 1 ? "" : std::to_string(c.status))
            << c.name;
    }
}

// The values are counted as the model reads them back from the hourly
// record, not as they were before they were written.
// prekobu's standard error over the one day `day`, converted whole.
std::string errorsOverOneDay(const pre::DayRecord& day) {
    TempDir dir;
    writeDays(dir.file("days.bin"), {day});
    const auto result = prekobu(card(0, 1), {dir.file("days.bin"), dir.file("hourly.met")});
    EXPECT_EQ(result.status, 0) << result.errors;
    return result.errors;
}

TEST(PreDiagnostics, MissingValuesAreCountedAsWritten) {
    pre::DayRecord day = plainDay(89, 45.0f);
    day.flowDirection[0] = 540.4f;  // 360.4 degrees, written "360.": valid
    day.windSpeed[1] = 0.02f;       // 0.04 mph, written "0.0": missing
    const std::string errors = errorsOverOneDay(day);
    EXPECT_EQ(summaryValue(errors, "missing wind direction"), "0") << errors;
    EXPECT_EQ(summaryValue(errors, "missing wind speed"), "1") << errors;
}

// A stable hour needs no mixing height; an hour without a stability class
// takes the previous valid one, as the model takes it, and is stable or not
// by that.
TEST(PreDiagnostics, MixingHeightsAreCountedMissingByTheClassTheModelTakes) {
    pre::DayRecord day = plainDay(89, 45.0f);
    day.stabilityClass[0] = 5;  // stable: no mixing height needed
    day.mixingHeight[0] = {-9.0f, -9.0f};
    day.stabilityClass[1] = 0;  // no class: class 5 taken, stable
    day.mixingHeight[1] = {-9.0f, -9.0f};
    day.stabilityClass[2] = 3;
    day.stabilityClass[3] = 0;  // no class: class 3 taken, its mixing height missing
    day.mixingHeight[3] = {-9.0f, -9.0f};
    const std::string errors = errorsOverOneDay(day);
    EXPECT_EQ(summaryValue(errors, "missing stability class"), "2") << errors;
    EXPECT_EQ(summaryValue(errors, "missing mixing height"), "1") << errors;
}

TEST(PreDiagnostics, GoldenSummaryWithTheValuesTheModelWillTakeAsMissing) {
    TempDir dir;
    pre::DayRecord day = plainDay(89, 46.0f);
    day.windSpeed[3] = 0.0f;         // no wind speed
    day.windSpeed[4] = -9.0f;
    day.temperature[5] = 150.0f;     // below 200 K
    day.stabilityClass[6] = 9;
    day.stabilityClass[7] = 7;       // class 6 to the model
    day.mixingHeight[7] = {-1.0f, 1.0f};  // not looked at in a stable hour
    day.mixingHeight[8] = {-1.0f, 1.0f};
    day.flowDirection[9] = 560.0f;   // 380 degrees: turned once only
    writeDays(dir.file("days.bin"), {plainDay(89, 45.0f), day});
    const auto result = prekobu(card(0, 2), {dir.file("days.bin"), dir.file("hourly.met")});
    EXPECT_EQ(result.status, 0);
    std::string errors = testing_support::maskedWallTime(result.errors);
    for (std::size_t at; (at = errors.find(dir.path().string())) != std::string::npos;)
        errors.replace(at, dir.path().string().size(), "DIR");
    testing_support::expectGoldenFile("stderr/prekobu_summary.txt", errors);
}

}  // namespace
