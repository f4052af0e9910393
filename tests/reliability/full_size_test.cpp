// The limits at full size: 35 stacks and 400 receptors with and without
// terrain and partial reflection, and the post-processor with its largest
// NM, NLEV and NHR over the resulting file.  (A shortened day of hours here;
// docs/behaviour.md records the full-year runs.)
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "bench/bench_cases.hpp"
#include "common/concentration_record.hpp"
#include "common/unformatted.hpp"
#include "model/kobu.hpp"
#include "post/driver.hpp"
#include "support/run_program.hpp"

namespace {

using testing_support::readFile;
using testing_support::runWithDeck;

constexpr int hours = 24;
constexpr std::size_t receptors = 400;

TEST(FullSize, EveryCaseGivesFiniteConcentrations) {
    testing_support::TempDir dir;
    bench::writeCases(dir.path(), hours);
    for (const char* name : {"k1", "k2", "k3"}) {
        const std::string conc = dir.file(std::string(name) + ".bin");
        const auto run = runWithDeck(model::runModel, readFile(dir.file(std::string(name) + ".deck")),
                                     {dir.file("met.txt"), conc});
        ASSERT_EQ(run.status, 0) << name << "\n" << run.output.substr(run.output.size() - 500);
        EXPECT_EQ(run.output.find("MISSING DATA CODE"), std::string::npos) << name;
        std::ifstream in(conc, std::ios::binary);
        common::UnformattedInput file(in, 9);
        common::ConcentrationHeader header;
        std::vector<float> values(receptors);
        int count = 0;
        double total = 0.0;
        while (common::readConcentrationRecord(file, header, values)) {
            ++count;
            for (std::size_t r = 0; r < receptors; ++r) {
                const float c = values[r];
                ASSERT_TRUE(std::isfinite(c) && c >= 0.0f) << name << " hour " << count << " receptor " << r + 1;
                total += c;
            }
        }
        EXPECT_EQ(count, hours) << name;
        EXPECT_GT(total, 0.0) << name;
        // Records of 1616 bytes in thirteen segments.
        EXPECT_EQ(readFile(conc).size(), 1u + hours * (1616u + 26u) + 1u) << name;
    }

    // The post-processor at its largest: PEAK with NHR 24, TOPVAL with NM 6
    // for 400 receptors (NM x NR = 2400), CUMFREQ with 20 levels.
    std::string deck =
        "PEAK\n"
        "             24      10.0       0.0       0.0         1\n"
        "           1000000.0UG/M**3            T  400       1.0\n"
        "TOPV\n"
        "              1    1    6       0.0       0.0\n"
        "                 400 1000000.0\n"
        "CUMF\n"
        "                                     0.0       0.0 1000000.0         1   20  400\n";
    for (int card = 0; card < 4; ++card) {
        deck += "          ";
        for (int level = 0; level < 6 && card * 6 + level < 20; ++level) {
            char field[16];
            std::snprintf(field, sizeof field, "%10.1f", 5.0 * (card * 6 + level + 1));
            deck += field;
        }
        deck += "\n";
    }
    const auto post = runWithDeck(post::runPostProcessor, deck, {dir.file("k2.bin")});
    ASSERT_EQ(post.status, 0) << post.output.substr(0, 2000);
    EXPECT_EQ(post.output.find("OUT OF"), std::string::npos);
    EXPECT_NE(post.output.find("TOP   6 CONCENTRATIONS OF  1-HOUR AVERAGES FOR    24. HOURS"), std::string::npos);
    EXPECT_NE(post.output.find("CUMULATIVE FREQUENCIES OF     1-HOUR AVERAGES FOR   24. OBSERVATIONS"),
              std::string::npos);
}

}  // namespace
