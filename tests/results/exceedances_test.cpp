// The exceedances of a threshold: every 1-hour value and block at or above
// it, found again here from the concentration file's hours, counted as
// receptors.csv counts them, and listed in the report.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "results_fixture.hpp"

namespace {

using namespace results_testing;

TEST(Exceedances, EveryHourAndBlockAtOrAboveTheThreshold) {
    TempDir dir;
    const std::string conc = smallConcentrations(dir);
    const float threshold = 40.0f;
    const Outcome run = runResults({smallDeck, conc, smallMet, "--out", dir.file("out"), "--averages", "3",
                                    "--threshold", "40", "--formats", "csv,html"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Csv exceedances = readCsv(dir.file("out/exceedances.csv"));
    EXPECT_EQ(exceedances.header, (std::vector<std::string>{"series", "averaging", "date", "receptor", "name",
                                                            "value_ugm3", "hours", "short"}));
    // The 1-hour exceedances are the concentration file's hours at or above it.
    const std::vector<std::vector<float>> chi = readConcentrations(conc, 5);
    std::multiset<std::pair<int, float>> hours;  // receptor, value
    for (const auto& record : chi)
        for (std::size_t r = 0; r < record.size(); ++r)
            if (record[r] * 1.0e6f >= threshold) hours.insert({static_cast<int>(r) + 1, record[r] * 1.0e6f});
    std::multiset<std::pair<int, float>> listed;
    std::map<std::pair<std::string, int>, int> counts;
    std::string lastDate;
    for (const auto& row : exceedances.rows) {
        const float value = std::stof(row.at("value_ugm3"));
        EXPECT_GE(value, threshold);
        ++counts[{row.at("series"), std::stoi(row.at("receptor"))}];
        if (row.at("series") == "avg1h") {
            listed.insert({std::stoi(row.at("receptor")), value});
            // In the order of time.
            EXPECT_GE(row.at("date"), lastDate);
            lastDate = row.at("date");
        }
    }
    EXPECT_FALSE(hours.empty());
    EXPECT_EQ(listed, hours);
    // As many at each receptor as receptors.csv counts.
    for (const auto& row : readCsv(dir.file("out/receptors.csv")).rows) {
        const int receptor = std::stoi(row.at("receptor"));
        for (const std::string series : {"avg1h", "avg3h"}) {
            const auto found = counts.find({series, receptor});
            EXPECT_EQ(std::stoi(row.at(series + "_at_or_above_threshold")), found == counts.end() ? 0 : found->second)
                << series << " at receptor " << receptor;
        }
    }
    const std::string report = readFile(dir.file("out/report.html"));
    EXPECT_NE(report.find("id=\"exceedances\""), std::string::npos);
    EXPECT_NE(report.find(std::to_string(exceedances.rows.size()) + " in all"), std::string::npos);
    // Without a threshold, neither the file nor the section.
    const Outcome none = runResults({smallDeck, conc, smallMet, "--out", dir.file("none"), "--formats", "csv,html"});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("none/exceedances.csv")));
    EXPECT_EQ(readFile(dir.file("none/report.html")).find("id=\"exceedances\""), std::string::npos);
}

}  // namespace
