// The background and the units on a small case worked out by hand: a
// background added to every hour before any average (one value, or each
// hour's from a file by the meteorological file's year, day and hour), ppb
// beside every value (ug/m3 x 24.45 / MW), and the background files refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results_fixture.hpp"

namespace {

using namespace results_testing;

// Two receptors, six hours of day 40 of 1988: the hours 1 to 6, whose
// 3-hour blocks are hours 1-3 and 4-6.
class SmallCase : public ::testing::Test {
protected:
    void SetUp() override {
        deck = dir.file("small.deck");
        writeFile(deck, deckWithReceptors({{1.0, 0.0}, {0.0, 1.0}}));
        chi = {{10e-6f, 1e-6f}, {40e-6f, 2e-6f}, {25e-6f, 3e-6f}, {5e-6f, 4e-6f}, {70e-6f, 5e-6f}, {30e-6f, 6e-6f}};
        conc = dir.file("small.conc");
        writeConcentrations(conc, chi);
        std::string text;
        for (int hour = 1; hour <= 6; ++hour) {
            char line[64];
            std::snprintf(line, sizeof line, "%2d%3d%2d %6.1f%6.1f%6.0f%5d.%6.1f", 88, 40, hour, 270.0, 5.0, 800.0, 4,
                          60.0);
            text += std::string(line) + "\n";
        }
        met = dir.file("small.met");
        writeFile(met, text);
    }
    Csv receptors(const std::vector<std::string>& options) {
        std::vector<std::string> arguments{deck, conc, met, "--out", dir.file("out"), "--averages", "3",
                                           "--ranks", "2", "--formats", "csv"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const Outcome run = runResults(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        return readCsv(dir.file("out/receptors.csv"));
    }
    TempDir dir;
    std::string deck, conc, met;
    std::vector<std::vector<float>> chi;
};

// A value of the program: g/m3 times 1e6 in 32 bits.
float ug(float grams) { return grams * 1.0e6f; }

TEST_F(SmallCase, ABackgroundGoesIntoEveryHourBeforeTheAverages) {
    const Csv csv = receptors({"--background", "12.5"});
    // The background in g/m3: the float nearest to 12.5e-6, added to each
    // hour in 32 bits.
    const float b = static_cast<float>(12.5 / 1.0e6);
    const auto hour = [&](std::size_t k, std::size_t r) { return chi[k][r] + b; };
    const auto& first = csv.rows.at(0);
    EXPECT_EQ(std::stof(first.at("avg1h_rank1_ugm3")), ug(hour(4, 0)));
    EXPECT_EQ(first.at("avg1h_rank1_date"), "88-02-09 05");
    EXPECT_EQ(std::stof(first.at("avg1h_rank2_ugm3")), ug(hour(1, 0)));
    // Blocks: the hours' totals summed in order, divided by three.
    const float block1 = (hour(0, 0) + hour(1, 0) + hour(2, 0)) / 3.0f;
    const float block2 = (hour(3, 0) + hour(4, 0) + hour(5, 0)) / 3.0f;
    EXPECT_EQ(std::stof(first.at("avg3h_rank1_ugm3")), ug(std::max(block1, block2)));
    EXPECT_EQ(std::stof(first.at("avg3h_rank2_ugm3")), ug(std::min(block1, block2)));
    // The period mean, summed in 64 bits.
    double sum = 0.0;
    for (std::size_t k = 0; k < chi.size(); ++k) sum += static_cast<double>(hour(k, 1));
    EXPECT_EQ(std::stof(csv.rows.at(1).at("period_mean_ugm3")), ug(static_cast<float>(sum / 6.0)));
}

TEST_F(SmallCase, AnHourlyBackgroundByTheMeteorologicalFilesHours) {
    // Out of order, a heading, a comment and an hour the run does not have.
    writeFile(dir.file("bg.csv"), "year,day,hour,background_ugm3\n# measured\n88,40,6,6\n88,40,1,1\n88,40,2,2\n"
                                  "88,40,3,3\n88,40,4,4\n88,40,5,5\n88,41,1,99\n");
    const Csv csv = receptors({"--background-file", dir.file("bg.csv")});
    const auto hour = [&](std::size_t k, std::size_t r) {
        return chi[k][r] + static_cast<float>(static_cast<double>(k + 1) / 1.0e6);
    };
    const auto& second = csv.rows.at(1);
    // Receptor 2's hours grow by 1e-6 and the background by 1e-6 a hour:
    // the last is highest.
    EXPECT_EQ(std::stof(second.at("avg1h_rank1_ugm3")), ug(hour(5, 1)));
    EXPECT_EQ(second.at("avg1h_rank1_date"), "88-02-09 06");
    EXPECT_EQ(std::stof(second.at("avg3h_rank1_ugm3")), ug((hour(3, 1) + hour(4, 1) + hour(5, 1)) / 3.0f));
}

TEST_F(SmallCase, PartsPerBillionBesideEveryValue) {
    const double weight = 64.066;  // sulphur dioxide
    const Csv csv = receptors({"--ppb", "64.066", "--threshold", "30"});
    const auto ppb = [&](float ugm3) { return static_cast<float>(static_cast<double>(ugm3) * 24.45 / weight); };
    const auto& first = csv.rows.at(0);
    for (const std::string id : {"avg1h_rank1", "avg1h_rank2", "avg3h_rank1", "daymax1h_rank1", "period_mean"})
        EXPECT_EQ(std::stof(first.at(id + "_ppb")), ppb(std::stof(first.at(id + "_ugm3")))) << id;
    EXPECT_EQ(std::stof(first.at("avg1h_rank1_ppb")), ppb(ug(70e-6f)));
    // Each value's column in ppb stands after its column in ug/m3.
    const auto at = std::find(csv.header.begin(), csv.header.end(), "avg3h_rank1_ugm3");
    ASSERT_NE(at, csv.header.end());
    EXPECT_EQ(*(at + 1), "avg3h_rank1_ppb");
    for (const auto& row : readCsv(dir.file("out/top.csv")).rows)
        EXPECT_EQ(std::stof(row.at("value_ppb")), ppb(std::stof(row.at("value_ugm3"))));
    for (const auto& row : readCsv(dir.file("out/exceedances.csv")).rows)
        EXPECT_EQ(std::stof(row.at("value_ppb")), ppb(std::stof(row.at("value_ugm3"))));
}

TEST_F(SmallCase, BackgroundFilesRefused) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases{
        {"88,40,1,1\n88,40,2,2\n", "bg.csv: error: no background for year 88, day 40, hour 3 (record 3 of "},
        {"88,40,1,1\n88,40,1,2\n", "bg.csv:2: error: year 88, day 40, hour 1 is given twice"},
        {"88,40,1,-1\n", "bg.csv:1: error: the background '-1' is not a number of ug/m3 from 0 up"},
        {"88,40,1,nan\n", "bg.csv:1: error: the background 'nan' is not a number"},
        {"88,400,1,1\n", "bg.csv:1: error: the year (0 to 99), day (1 to 366) and hour (0 to 24) of '88,400,1,1'"},
        {"88,40,1\n", "bg.csv:1: error: a line of the background file is year,day,hour,background_ugm3"},
        {"year,day,hour,background_ugm3\n", "bg.csv: error: the background file holds no hours"},
    };
    for (const Case& c : cases) {
        writeFile(dir.file("bg.csv"), c.text);
        const Outcome run = runResults({deck, conc, met, "--out", dir.file("out"), "--formats", "csv",
                                        "--background-file", dir.file("bg.csv")});
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    writeFile(dir.file("bg.csv"), "88,40,1,1\n");
    const Outcome undated =
        runResults({deck, conc, "--out", dir.file("out"), "--formats", "csv", "--background-file", dir.file("bg.csv")});
    EXPECT_EQ(undated.status, 2);
    EXPECT_NE(undated.err.find("an hourly background needs the meteorological file"), std::string::npos) << undated.err;
    const Outcome both = runResults({deck, conc, met, "--out", dir.file("out"), "--background", "1",
                                     "--background-file", dir.file("bg.csv")});
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("excludes"), std::string::npos) << both.err;
}

}  // namespace
