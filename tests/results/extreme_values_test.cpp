// Concentration files of any finite values, of either sign and up to the
// largest 32-bit real (SEQADD with a negative factor writes negative
// values; a damaged or hand-made file may hold anything): every output is
// made, and holds finite numbers only.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "results_fixture.hpp"

namespace {

using namespace results_testing;

// The small site's 32 hours at its 5 receptors.
using Records = std::vector<std::vector<float>>;

Records filled(float value) { return Records(32, std::vector<float>(5, value)); }

// Values from -`largest` to `largest` g/m3 by powers of ten from 1E-38,
// each hour another mix of signs and sizes.
Records everySize(float largest) {
    Records records = filled(0.0f);
    const auto decades = static_cast<std::size_t>(std::log10(largest)) + 39;
    for (std::size_t k = 0; k < records.size(); ++k)
        for (std::size_t r = 0; r < 5; ++r) {
            const int exponent = static_cast<int>((k * 5 + r) * 13 % decades) - 38;
            const float sign = (k + r) % 3 == 0 ? -1.0f : 1.0f;
            records[k][r] = sign * std::min(largest, static_cast<float>(std::pow(10.0, exponent)));
        }
    return records;
}

struct Case {
    const char* name;
    Records records;
    bool beyondGrids = false;  // values beyond what 32-bit grids of ug/m3 hold
};

class ExtremeValues : public ::testing::TestWithParam<std::size_t> {
protected:
    static std::vector<Case> cases() {
        return {{"every size and sign", everySize(3.4e38f), true},
                {"every size and sign that 32-bit ug/m3 hold", everySize(3.4e32f)},
                {"all zero", filled(0.0f)},
                {"all negative", filled(-2.0e-4f)},
                {"all 3.5E32 g/m3", filled(3.5e32f), true},
                {"all the largest 32-bit real", filled(std::numeric_limits<float>::max()), true},
                {"all the largest 32-bit real below 0", filled(-std::numeric_limits<float>::max()), true}};
    }
};

// No number on a page, in a table or in the GeoJSON file that is not finite.
void expectFiniteNumbers(const std::string& file, const std::string& text) {
    for (const char* word : {"nan", "NaN", "inf", "Infinity"}) EXPECT_EQ(text.find(word), std::string::npos) << file << ": " << word;
}

TEST_P(ExtremeValues, GiveEveryOutputWithFiniteNumbers) {
    const Case c = cases()[GetParam()];
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeConcentrations(dir.file("extreme.conc"), c.records);
    const Outcome run = runResults({smallDeck, dir.file("extreme.conc"), smallMet, "--out", dir.file("out")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("maps hold values beyond the largest 32-bit real") != std::string::npos, c.beyondGrids)
        << run.err;
    for (const char* file : {"receptors.csv", "top.csv", "receptors.geojson", "report.html", "plots/avg1h_rank1.plt",
                             "plots/period.plt"})
        expectFiniteNumbers(file, readFile(dir.file("out/" + std::string(file))));
    // The highest 1-hour value of receptor 1, in ug/m3, where 32-bit reals
    // cannot hold it too.
    float highest = -std::numeric_limits<float>::max();
    for (const auto& record : c.records) highest = std::max(highest, record[0]);
    const std::string text = readCsv(dir.file("out/receptors.csv")).rows[0].at("avg1h_rank1_ugm3");
    if (std::isfinite(highest * 1.0e6f))
        EXPECT_EQ(std::stof(text), highest * 1.0e6f);
    else
        EXPECT_EQ(std::stod(text), static_cast<double>(highest) * 1.0e6);
}

INSTANTIATE_TEST_SUITE_P(Files, ExtremeValues, ::testing::Range<std::size_t>(0, 7));

// Hours near the largest 32-bit real whose 32-bit sum is beyond it: the
// block's mean from a 64-bit sum.
TEST(ExtremeValues, BlockMeansBeyondA32BitSum) {
    TempDir dir;
    Records records = filled(3.0e38f);
    writeConcentrations(dir.file("large.conc"), records);
    const Outcome run = runResults({smallDeck, dir.file("large.conc"), smallMet, "--out", dir.file("out"), "--formats",
                                    "csv", "--averages", "24"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Csv receptors = readCsv(dir.file("out/receptors.csv"));
    EXPECT_DOUBLE_EQ(std::stod(receptors.rows[0].at("avg24h_rank1_ugm3")), static_cast<double>(3.0e38f) * 1.0e6);
}

}  // namespace
