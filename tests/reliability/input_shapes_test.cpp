// Inputs as they come from other systems: line ends, long lines, tabs,
// bytes outside ASCII, empty files and files that end inside a record.
#include <gtest/gtest.h>

#include "model/kobu.hpp"
#include "post/driver.hpp"
#include "pre/preprocessor.hpp"
#include "pre/weather_generator.hpp"
#include "support/run_program.hpp"

namespace {

using testing_support::readFile;
using testing_support::runWithDeck;
using testing_support::TempDir;
using testing_support::writeFile;

const std::string fixtures = std::string(KOBU_SOURCE_DIR) + "/tests/golden/model/";

// Rewrites the line ends of a text, optionally padding every line.
std::string reshaped(const std::string& text, const std::string& lineEnd, bool finalLineEnd,
                     const std::string& padding = "") {
    std::string result;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        result += text.substr(start, end - start) + padding;
        start = end + 1;
        if (start < text.size() || finalLineEnd) result += lineEnd;
    }
    return result;
}

struct ModelOutput {
    testing_support::ProgramResult run;
    std::string concentrations;
};

ModelOutput runModel(const std::string& deck, const std::string& met) {
    TempDir dir;
    writeFile(dir.file("met.txt"), met);
    ModelOutput out{runWithDeck(model::runModel, deck, {dir.file("met.txt"), dir.file("conc.bin")}), ""};
    out.concentrations = readFile(dir.file("conc.bin"));
    return out;
}

TEST(InputShapes, LineEndsAndLongLinesChangeNothing) {
    const std::string deck = readFile(fixtures + "two_stacks.deck");
    const std::string met = readFile(fixtures + "two_stacks_met.txt");
    const ModelOutput reference = runModel(deck, met);
    ASSERT_EQ(reference.run.status, 0);
    ASSERT_FALSE(reference.concentrations.empty());
    // Columns beyond the last field of each card are never read.
    const std::string longTail = std::string(100000, ' ') + "\xc3\xa9 \t trailing remarks";
    const struct {
        const char* name;
        std::string deck, met;
    } shapes[] = {
        {"CR LF", reshaped(deck, "\r\n", true), reshaped(met, "\r\n", true)},
        {"no final line end", reshaped(deck, "\n", false), reshaped(met, "\n", false)},
        {"CR LF without a final one", reshaped(deck, "\r\n", false), reshaped(met, "\r\n", false)},
        {"very long lines", deck, reshaped(met, "\n", true, longTail)},
    };
    for (const auto& shape : shapes) {
        const ModelOutput out = runModel(shape.deck, shape.met);
        EXPECT_EQ(out.run.status, 0) << shape.name;
        EXPECT_EQ(out.run.output, reference.run.output) << shape.name;
        EXPECT_EQ(out.concentrations, reference.concentrations) << shape.name;
    }
}

TEST(InputShapes, TabsAndNonAsciiBytes) {
    const std::string deck = readFile(fixtures + "two_stacks.deck");
    const std::string met = readFile(fixtures + "two_stacks_met.txt");
    // A tab is not a blank: a numeric field holding one cannot be converted.
    std::string tabbed = met;
    tabbed[tabbed.find('\n') + 1 + 10] = '\t';  // in the wind direction of the second record
    const ModelOutput format = runModel(deck, tabbed);
    EXPECT_EQ(format.run.status, 2);
    EXPECT_NE(format.run.output.find("  FORMAT ERROR IN METEOROLOGICAL DATA.  LAST GOOD HOUR WAS 85 365  1"),
              std::string::npos);
    std::string parameter = deck;
    parameter.replace(parameter.find("PR022   0."), 10, "PR022   0\t.");
    const ModelOutput value = runModel(parameter, met);
    EXPECT_NE(value.run.output.find("INPUT UNREADABLE OR OUT OF BOUNDS FOR PARAMETER #22"), std::string::npos);
    // Bytes outside ASCII in a name are kept as they are; in a number they
    // are an unconvertible field.
    std::string named = deck;
    named.replace(named.find("UPWIND"), 6, "\xc3\x9c" "BER  ");
    const ModelOutput echoed = runModel(named, met);
    EXPECT_EQ(echoed.run.status, 0);
    EXPECT_NE(echoed.run.output.find("\xc3\x9c" "BER"), std::string::npos);
    std::string badNumber = deck;
    badNumber.replace(badNumber.find("120.0"), 5, "12\xb0.0");
    EXPECT_NE(runModel(badNumber, met).run.output.find("READ ERROR IN STACKS"), std::string::npos);
}

TEST(InputShapes, EmptyFiles) {
    const std::string deck = readFile(fixtures + "two_stacks.deck");
    // An empty hourly file: no case-hour, no concentration file.
    {
        TempDir dir;
        writeFile(dir.file("met.txt"), "");
        const auto run = runWithDeck(model::runModel, deck, {dir.file("met.txt"), dir.file("conc.bin")});
        EXPECT_EQ(run.status, 0);
        EXPECT_FALSE(std::filesystem::exists(dir.file("conc.bin")));
    }
    // An empty deck: the model needs a keyword card (a run-time error); the
    // post-processor ends normally; the preprocessor needs its control card.
    EXPECT_EQ(runWithDeck(model::runModel, "").status, 1);
    EXPECT_EQ(runWithDeck(post::runPostProcessor, "").status, 0);
    EXPECT_EQ(runWithDeck(pre::runPreprocessor, "").status, 1);
    // An empty concentration file, and an empty day-record file.
    TempDir dir;
    writeFile(dir.file("empty"), "");
    const auto peak = runWithDeck(post::runPostProcessor,
                                  "PEAK\n              1       1.0       0.0       0.0         1\n"
                                  "           1000000.0UG/M**3            F    5       1.0\n",
                                  {dir.file("empty")});
    EXPECT_EQ(peak.status, 2);
    EXPECT_NE(peak.output.find("UNEXPECTED END OF FILE."), std::string::npos);
    const auto pre = runWithDeck(pre::runPreprocessor, "    0    2\n", {dir.file("empty"), dir.file("hourly.met")});
    EXPECT_EQ(pre.status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("hourly.met")));
}

TEST(InputShapes, FilesThatEndInsideARecord) {
    TempDir dir;
    const std::string deck = readFile(fixtures + "two_stacks.deck");
    const auto model = runWithDeck(model::runModel, deck, {fixtures + "two_stacks_met.txt", dir.file("conc.bin")});
    ASSERT_EQ(model.status, 0);
    const std::string conc = readFile(dir.file("conc.bin"));
    writeFile(dir.file("cut.bin"), conc.substr(0, 1 + 38 * 3 + 20));  // inside the fourth record
    const auto peak = runWithDeck(post::runPostProcessor,
                                  "PEAK\n              1       1.0       0.0       0.0         1\n"
                                  "           1000000.0UG/M**3            F    5       1.0\n",
                                  {dir.file("cut.bin")});
    EXPECT_EQ(peak.status, 1);
    EXPECT_NE(peak.output.find("Run-time error: unit 8: file ends inside a record in record 4"), std::string::npos)
        << peak.output.substr(peak.output.size() - 200);

    pre::writeWeatherFile(dir.file("days.bin"), pre::WeatherSettings{88, 1, 3, 5});
    const std::string days = readFile(dir.file("days.bin"));
    writeFile(dir.file("days-cut.bin"), days.substr(0, 1 + 18 + 696 + 300));  // inside the second day
    const auto pre = runWithDeck(pre::runPreprocessor, "    0    3\n", {dir.file("days-cut.bin"), dir.file("h.met")});
    EXPECT_EQ(pre.status, 1);
    EXPECT_NE(pre.output.find("Run-time error: unit 2: file ends inside a record"), std::string::npos);
    std::ifstream hourly(dir.file("h.met"));
    int lines = 0;
    for (std::string line; std::getline(hourly, line);) ++lines;
    EXPECT_EQ(lines, 24);  // the first day stays written
}

}  // namespace
