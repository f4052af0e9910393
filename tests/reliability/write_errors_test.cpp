// A listing or a file that cannot be written is a run-time error with
// status 1, never a silent success.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/kobu.hpp"
#include "post/driver.hpp"
#include "pre/preprocessor.hpp"
#include "pre/weather_generator.hpp"
#include "support/run_program.hpp"

namespace {

using testing_support::readFile;
using testing_support::runWithDeck;

const std::string fixtures = std::string(KOBU_SOURCE_DIR) + "/tests/golden/model/";
const std::string full = "/dev/full";

class WriteErrors : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(full)) GTEST_SKIP() << "no /dev/full on this system";
    }
};

TEST_F(WriteErrors, DataFilesOnAFullDevice) {
    const std::string deck = readFile(fixtures + "two_stacks.deck");
    const auto model = runWithDeck(model::runModel, deck, {fixtures + "two_stacks_met.txt", full});
    EXPECT_EQ(model.status, 1);
    EXPECT_NE(model.output.find("Run-time error: unit 9: write error"), std::string::npos);
    EXPECT_EQ(model.output.find("Stop - Program terminated."), std::string::npos);

    testing_support::TempDir dir;
    const auto made = runWithDeck(model::runModel, deck, {fixtures + "two_stacks_met.txt", dir.file("conc.bin")});
    ASSERT_EQ(made.status, 0);
    const auto average = runWithDeck(post::runPostProcessor, "AVER\n    2    5\n", {dir.file("conc.bin"), full});
    EXPECT_EQ(average.status, 1);
    EXPECT_NE(average.output.find("Run-time error: unit 9: write error"), std::string::npos);

    pre::writeWeatherFile(dir.file("days.bin"), pre::WeatherSettings{88, 1, 2, 5});
    const auto pre = runWithDeck(pre::runPreprocessor, "    0    2\n", {dir.file("days.bin"), full});
    EXPECT_EQ(pre.status, 1);
    EXPECT_NE(pre.output.find("Run-time error: unit 3: write error"), std::string::npos);
}

// Each program with its listing on a full device: the status says that the
// run failed, and the error stream why.
TEST_F(WriteErrors, ListingOnAFullDevice) {
    testing_support::TempDir dir;
    pre::writeWeatherFile(dir.file("days.bin"), pre::WeatherSettings{88, 1, 2, 5});
    struct Case {
        const char* name;
        int (*entry)(common::ProgramIo&);
        std::string deck;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"kobu", model::runModel, readFile(fixtures + "two_stacks.deck"),
         {fixtures + "two_stacks_met.txt", dir.file("conc.bin")}},
        {"postkobu", post::runPostProcessor, "END\n", {}},
        {"prekobu", pre::runPreprocessor, "    0    2\n", {dir.file("days.bin"), dir.file("h.met")}},
    };
    for (const Case& c : cases) {
        std::ofstream listing(full, std::ios::binary);
        std::istringstream deck(c.deck);
        std::ostringstream errors;
        common::ProgramIo io{deck, listing, deck, c.arguments, &errors};
        io.program = c.name;
        EXPECT_EQ(c.entry(io), 1) << c.name;
        // The one diagnostic, in the compiler form; no summary.
        EXPECT_EQ(errors.str(), std::string(c.name) + ": error: unit 6: write error on the listing\n") << c.name;
    }
    // A fatal input error found first keeps its diagnostic, before the
    // run-time error that the listing could not be written.
    std::ofstream listing(full, std::ios::binary);
    std::istringstream deck("EXCUTE\n");
    std::ostringstream errors;
    common::ProgramIo io{deck, listing, deck, {}, &errors};
    io.program = "kobu";
    EXPECT_EQ(model::runModel(io), 1);
    EXPECT_EQ(errors.str().rfind("kobu: <stdin>:1: error: KEYWORD NOT AMONG THOSE EXPECTED: EXCU\n", 0), 0u)
        << errors.str();
    EXPECT_TRUE(errors.str().ends_with("kobu: error: unit 6: write error on the listing\n")) << errors.str();
}

}  // namespace
