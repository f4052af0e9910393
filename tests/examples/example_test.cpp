// The bundled example, on a shortened year, from raw weather to analyses.
#include <gtest/gtest.h>

#include <fstream>

#include "common/concentration_record.hpp"
#include "common/unformatted.hpp"
#include "model/kobu.hpp"
#include "post/driver.hpp"
#include "pre/preprocessor.hpp"
#include "pre/weather_generator.hpp"
#include "support/run_program.hpp"

namespace {

using testing_support::readFile;
using testing_support::runWithDeck;

constexpr std::size_t receptors = 117;
constexpr std::size_t days = 10;
// With 10 days this gives 240 hours, the count behind the literal 240 and 217 expected in the
// listings further down.
constexpr std::size_t hours = 24 * days;
const std::string examples = std::string(KOBU_SOURCE_DIR) + "/examples/";
// The carriage return is part of the expected text, since the listings are compared byte for byte
// with ends_with.
const std::string stop = "Stop - Program terminated.\r\n";

// Reads records until the reader reports no more, reusing one buffer that push_back copies, so the
// result is indexed by record first and receptor second.
std::vector<std::vector<float>> concentrations(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    common::UnformattedInput file(in, 8);
    common::ConcentrationHeader header;
    std::vector<float> values(receptors);
    std::vector<std::vector<float>> result;
    while (common::readConcentrationRecord(file, header, values)) result.push_back(values);
    return result;
}

TEST(Example, PipelineOnAShortenedYear) {
    testing_support::TempDir dir;
    const auto file = [&dir](const char* name) { return dir.file(name); };
    pre::writeWeatherFile(file("weather.bin"), pre::WeatherSettings{88, 1, static_cast<std::int32_t>(days), 1988});

    // The card repeats the number of days as a literal 10, so it has to change together with the
    // constant.
    const auto pre = runWithDeck(pre::runPreprocessor, "    0   10\n", {file("weather.bin"), file("hourly.met")});
    ASSERT_EQ(pre.status, 0) << pre.output;
    std::ifstream met(file("hourly.met"));
    std::size_t lines = 0;
    for (std::string line; std::getline(met, line);) ++lines;
    EXPECT_EQ(lines, hours);

    const auto model = runWithDeck(model::runModel, readFile(examples + "kobu.deck"),
                                   {file("hourly.met"), file("concentrations.bin")});
    // Fatal on failure, because the post-processor reads the concentration file this run writes.
    ASSERT_EQ(model.status, 0) << model.output;
    EXPECT_TRUE(model.output.ends_with(stop));
    EXPECT_EQ(model.output.find("MISSING DATA CODE"), std::string::npos);  // generated weather is complete
    EXPECT_EQ(model.output.find("WARNING"), std::string::npos);

    // The arguments are positional: the concentration file is named twice because each of the two
    // analyses takes its own input and output pair.
    const auto post = runWithDeck(post::runPostProcessor, readFile(examples + "postkobu.deck"),
                                  {file("concentrations.bin"), file("average24.bin"), file("concentrations.bin"),
                                   file("reduced80.bin")});
    ASSERT_EQ(post.status, 0) << post.output;
    EXPECT_TRUE(post.output.ends_with(stop));
    // A 24-hour window fits 240 - 24 + 1 = 217 times into the run.
    EXPECT_NE(post.output.find("  217 RECORDS UPDATED"), std::string::npos);
    EXPECT_NE(post.output.find("  240 HOURS SUMMED"), std::string::npos);

    const auto hourly = concentrations(file("concentrations.bin"));
    const auto averages = concentrations(file("average24.bin"));
    const auto reduced = concentrations(file("reduced80.bin"));
    // The sizes are asserted before the loops below index all three results by hour.
    ASSERT_EQ(hourly.size(), hours);
    ASSERT_EQ(averages.size(), hours - 23);
    ASSERT_EQ(reduced.size(), hours);
    float largest = 0.0f;
    for (std::size_t k = 0; k < hours; ++k)
        for (std::size_t r = 0; r < receptors; ++r) {
            // Exact equality holds only with the factor in single precision; a double 0.8 would
            // round differently.
            EXPECT_EQ(reduced[k][r], 0.8f * hourly[k][r]);
            largest = std::max(largest, hourly[k][r]);
        }
    // An all-zero run would satisfy the comparisons trivially and shrink the tolerance below to
    // nothing.
    EXPECT_GT(largest, 0.0f);
    // Output record k of the moving averages is the mean of hours k to k + 23
    // (up to the rounding the running sum carries along the file).
    for (std::size_t k : {std::size_t{0}, std::size_t{100}, hours - 24}) {
        for (std::size_t r = 0; r < receptors; ++r) {
            double sum = 0.0;
            for (std::size_t h = k; h < k + 24; ++h) sum += hourly[h][r];
            // The tolerance scales with the largest hourly value of the run, not the local mean,
            // because a running sum keeps rounding errors from high values after they have left
            // the window.
            EXPECT_NEAR(averages[k][r], sum / 24.0, 1e-5 * largest) << k << " " << r;
        }
    }

    // The moving averages analysed again by PEAK: one block per record.
    const auto again = runWithDeck(post::runPostProcessor,
                                   "PEAK\n              1       1.0       0.0       0.0         1\n"
                                   "           1000000.0UG/M**3            F  117       1.0\n",
                                   {file("average24.bin")});
    ASSERT_EQ(again.status, 0) << again.output;
    // Each of the 217 averaged records counts as a period of its own.
    EXPECT_NE(again.output.find("  217 ( 1-HOUR) AVERAGING PERIOD(S)"), std::string::npos) << again.output;
}

}  // namespace
