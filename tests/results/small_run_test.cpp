// The design values of a small model run against values computed another
// way: the two-stack site over 32 hours across the end of 1985, whose
// hourly file skips hour 4 of 1 January 1986 and ends at hour 9 of that day.
// The expected values come from the concentration file and the hourly
// file's first seven columns, grouped by calendar block with a map, ranked
// by a stable sort and dated with the standard calendar; the 1-hour and
// full-day ranks are also checked against postkobu's TOPVAL.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "post/driver.hpp"
#include "results_fixture.hpp"

namespace {

using namespace results_testing;

struct Expected {
    float value = 0.0f;  // ug/m3
    std::string date;
    int hours = 0;
};

// Means of calendar blocks of `hours` hours; ranked highest first, earlier
// first among equals.
std::vector<std::vector<Expected>> blockRanks(const std::vector<std::vector<float>>& chi,
                                              const std::vector<Stamp>& stamps, int hours, std::size_t ranks) {
    const std::size_t receptors = chi.front().size();
    std::map<std::tuple<int, int, int>, std::vector<std::size_t>> blocks;  // key -> records
    for (std::size_t k = 0; k < chi.size(); ++k)
        blocks[{stamps[k].year, stamps[k].day, (stamps[k].hour - 1) / hours}].push_back(k);
    std::vector<std::vector<Expected>> result(receptors);
    for (std::size_t r = 0; r < receptors; ++r) {
        std::vector<std::pair<std::size_t, Expected>> all;  // first record, value
        for (const auto& [key, members] : blocks) {
            float sum = 0.0f;
            for (std::size_t k : members) sum = sum + chi[k][r];
            const float mean = sum / static_cast<float>(members.size());
            const auto [year, day, block] = key;
            all.push_back({members.front(), {mean * 1.0e6f, dateOf(year, day, hours * (block + 1)),
                                             static_cast<int>(members.size())}});
        }
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::stable_sort(all.begin(), all.end(),
                         [](const auto& a, const auto& b) { return a.second.value > b.second.value; });
        for (std::size_t k = 0; k < ranks && k < all.size(); ++k) result[r].push_back(all[k].second);
    }
    return result;
}

float cellValue(const std::map<std::string, std::string>& row, const std::string& column) {
    const auto at = row.find(column);
    EXPECT_NE(at, row.end()) << column;
    return at == row.end() ? -1.0f : std::stof(at->second);
}

class SmallRun : public ::testing::Test {
protected:
    void SetUp() override {
        conc = smallConcentrations(dir);
        chi = readConcentrations(conc, 5);
        ASSERT_EQ(chi.size(), 32u);
        stamps = stampsOf(smallMet);
        const Outcome run = runResults({smallDeck, conc, smallMet, "--out", dir.file("out"), "--averages", "3,24",
                                    "--ranks", "3", "--threshold", "50", "--formats", "csv,plot"});
        ASSERT_EQ(run.status, 0) << run.err;
        receptors = readCsv(dir.file("out/receptors.csv"));
        top = readCsv(dir.file("out/top.csv"));
        ASSERT_EQ(receptors.rows.size(), 5u);
    }
    TempDir dir;
    std::string conc;
    std::vector<std::vector<float>> chi;
    std::vector<Stamp> stamps;
    Csv receptors;
    Csv top;
};

TEST_F(SmallRun, BlockValuesRanksAndDatesAgreeWithTheCalendarGrouping) {
    for (int hours : {1, 3, 24}) {
        const auto expected = blockRanks(chi, stamps, hours, 3);
        const std::string id = "avg" + std::to_string(hours) + "h_rank";
        for (std::size_t r = 0; r < 5; ++r) {
            const auto& row = receptors.rows[r];
            for (std::size_t k = expected[r].size(); k < 3; ++k)
                EXPECT_EQ(row.at(id + std::to_string(k + 1) + "_ugm3"), "");
            for (std::size_t k = 0; k < expected[r].size(); ++k) {
                SCOPED_TRACE(id + std::to_string(k + 1) + " at receptor " + std::to_string(r + 1));
                const std::string column = id + std::to_string(k + 1);
                EXPECT_EQ(cellValue(row, column + "_ugm3"), expected[r][k].value);
                EXPECT_EQ(row.at(column + "_date"), expected[r][k].date);
                if (hours > 1) {
                    EXPECT_EQ(row.at(column + "_hours"), std::to_string(expected[r][k].hours));
                }
            }
        }
    }
}

// receptors.csv with --averages 1,2: the receptor's columns, then each
// series' ranks (value, date and, for blocks of more than one hour and the
// daily maxima, the hours present) and, with a threshold, its count, the
// period mean and its hours; the 2-hour values those of the clock's blocks.
TEST_F(SmallRun, TheReceptorTableOfOneAndTwoHourAverages) {
    const std::string ranks = "avg1h_rank1_ugm3,avg1h_rank1_date,avg1h_rank2_ugm3,avg1h_rank2_date,";
    const std::string blocks = "avg2h_rank1_ugm3,avg2h_rank1_date,avg2h_rank1_hours,avg2h_rank2_ugm3,avg2h_rank2_date,"
                               "avg2h_rank2_hours,";
    const std::string rest = "period_mean_ugm3,period_hours,daymax1h_rank1_ugm3,daymax1h_rank1_date,"
                             "daymax1h_rank1_hours,daymax1h_rank2_ugm3,daymax1h_rank2_date,daymax1h_rank2_hours\n";
    for (const bool threshold : {false, true}) {
        SCOPED_TRACE(threshold ? "with a threshold" : "without a threshold");
        std::vector<std::string> arguments{smallDeck, conc, smallMet, "--out", dir.file("two"), "--averages", "1,2",
                                           "--ranks", "2", "--formats", "csv"};
        if (threshold) arguments.insert(arguments.end(), {"--threshold", "50"});
        const Outcome run = runResults(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string text = readFile(dir.file("two/receptors.csv"));
        const std::string count = threshold ? "avg1h_at_or_above_threshold," : "";
        EXPECT_EQ(text.substr(0, text.find('\n') + 1),
                  "receptor,name,x,y,ground_m," + ranks + count + blocks +
                      (threshold ? "avg2h_at_or_above_threshold," : "") + rest);
        const Csv csv = readCsv(dir.file("two/receptors.csv"));
        ASSERT_EQ(csv.rows.size(), 5u);
        const auto expected = blockRanks(chi, stamps, 2, 2);
        for (std::size_t r = 0; r < 5; ++r) {
            for (std::size_t k = 0; k < 2; ++k) {
                const std::string column = "avg2h_rank" + std::to_string(k + 1);
                SCOPED_TRACE(column + " at receptor " + std::to_string(r + 1));
                EXPECT_EQ(cellValue(csv.rows[r], column + "_ugm3"), expected[r][k].value);
                EXPECT_EQ(csv.rows[r].at(column + "_date"), expected[r][k].date);
                EXPECT_EQ(csv.rows[r].at(column + "_hours"), std::to_string(expected[r][k].hours));
            }
        }
    }
}

TEST_F(SmallRun, ShortBlocksAndTheGapShowInHoursAndDates) {
    // Receptor 1 has two 24-hour values: the full day 365 and the short
    // day 1 (8 hours, hour 4 missing), dated by its nominal end.
    const auto& row = receptors.rows[0];
    for (const char* rank : {"avg24h_rank1", "avg24h_rank2"}) {
        const std::string date = row.at(std::string(rank) + "_date");
        EXPECT_TRUE(date == "85-12-31 24" || date == "86-01-01 24") << date;
        EXPECT_EQ(row.at(std::string(rank) + "_hours"), date == "86-01-01 24" ? "8" : "24");
    }
    EXPECT_NE(row.at("avg24h_rank1_date"), row.at("avg24h_rank2_date"));
    EXPECT_EQ(row.at("avg24h_rank3_ugm3"), "");  // two days: no third value
    // The 3-hour block of hours 4-6 of 1 January holds hours 5 and 6 only.
    bool found = false;
    for (const auto& entry : top.rows) {
        if (entry.at("series") != "avg3h" || entry.at("date") != "86-01-01 06") continue;
        found = true;
        EXPECT_EQ(entry.at("hours"), "2");
        EXPECT_EQ(entry.at("short"), "1");
    }
    EXPECT_TRUE(found);
    // Records after the gap take the hourly file's stamps, not counted hours:
    // record 28 is hour 5 of 1 January.
    const auto expected = blockRanks(chi, stamps, 1, 32);
    bool afterGap = false;
    for (const Expected& value : expected[0]) afterGap = afterGap || value.date == "86-01-01 05";
    EXPECT_TRUE(afterGap);
}

TEST_F(SmallRun, TiesRankTheEarlierPeriodFirst) {
    // Receptor 2 is upwind every hour: all its values are 0, ranked by time.
    const auto& row = receptors.rows[1];
    EXPECT_EQ(row.at("avg1h_rank1_ugm3"), "0");
    EXPECT_EQ(row.at("avg1h_rank1_date"), "85-12-31 01");
    EXPECT_EQ(row.at("avg1h_rank2_date"), "85-12-31 02");
    EXPECT_EQ(row.at("avg24h_rank1_date"), "85-12-31 24");
    // Overall, equal values rank by period and then by receptor number.
    std::vector<std::tuple<float, int, std::string>> ones;
    for (const auto& entry : top.rows)
        if (entry.at("series") == "avg1h")
            ones.emplace_back(std::stof(entry.at("value_ugm3")), std::stoi(entry.at("receptor")), entry.at("date"));
    ASSERT_EQ(ones.size(), 50u);
    for (std::size_t k = 1; k < ones.size(); ++k) EXPECT_GE(std::get<0>(ones[k - 1]), std::get<0>(ones[k]));
}

TEST_F(SmallRun, PeriodMeansAndCountsAtTheThreshold) {
    for (std::size_t r = 0; r < 5; ++r) {
        double sum = 0.0;
        int atOrAbove = 0;
        for (const auto& record : chi) {
            sum += static_cast<double>(record[r]);
            if (record[r] * 1.0e6f >= 50.0f) ++atOrAbove;
        }
        const auto& row = receptors.rows[r];
        EXPECT_FLOAT_EQ(cellValue(row, "period_mean_ugm3"), static_cast<float>(sum / 32.0) * 1.0e6f);
        EXPECT_EQ(row.at("period_hours"), "32");
        EXPECT_EQ(row.at("avg1h_at_or_above_threshold"), std::to_string(atOrAbove));
    }
}

TEST_F(SmallRun, DailyMaximaAreDatedByTheirHour) {
    for (std::size_t r = 0; r < 5; ++r) {
        // Day 365: records 0-23; day 1: records 24-31.
        std::vector<std::pair<float, std::size_t>> maxima;
        for (auto [first, last] : {std::pair<std::size_t, std::size_t>{0, 24}, {24, 32}}) {
            std::size_t at = first;
            for (std::size_t k = first; k < last; ++k)
                if (chi[k][r] > chi[at][r]) at = k;
            maxima.push_back({chi[at][r] * 1.0e6f, at});
        }
        std::stable_sort(maxima.begin(), maxima.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        const auto& row = receptors.rows[r];
        for (std::size_t k = 0; k < 2; ++k) {
            const std::string column = "daymax1h_rank" + std::to_string(k + 1);
            const Stamp& s = stamps[maxima[k].second];
            EXPECT_EQ(cellValue(row, column + "_ugm3"), maxima[k].first) << column;
            EXPECT_EQ(row.at(column + "_date"), dateOf(s.year, s.day, s.hour)) << column;
        }
        for (const char* rank : {"daymax1h_rank1", "daymax1h_rank2"})
            EXPECT_EQ(row.at(std::string(rank) + "_hours"), row.at(std::string(rank) + "_date").starts_with("86") ? "8" : "24");
    }
}

// TOPVAL ranks blocks of LP records counted from the first record; over this
// file its 1-hour ranks and its one complete day are the same values.
TEST_F(SmallRun, AgreesWithTopval) {
    const std::string deck = "TOPVAL    1-HOUR\n              1    1    3       0.0       0.0\n"
                             "                   5 1000000.0\n"
                             "TOPVAL    24-HOUR\n             24    1    2       0.0       0.0\n"
                             "                   5 1000000.0\nEND\n";
    const auto listing = testing_support::runWithDeck(post::runPostProcessor, deck, {conc});
    ASSERT_EQ(listing.status, 0);
    // Value rows: 6X, I3, 6X, "I", then F10.4 values each followed by " I"
    // (the listing's lines without their carriage control).
    std::vector<std::vector<std::string>> tables;
    for (const std::string& line : testing_support::lines(listing.output)) {
        if (line.find("CONCENTRATIONS OF") != std::string::npos) tables.emplace_back();
        if (line.size() < 16 || line.substr(0, 5) != "     " || line[14] != 'I' || tables.empty()) continue;
        tables.back().push_back(line);
    }
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_EQ(tables[0].size(), 5u);
    ASSERT_EQ(tables[1].size(), 5u);
    // The listing's F10.4 and ours rounded to four decimals.
    const auto listed = [](const std::string& field) { return std::stod(field); };
    const auto fourDecimals = [](const std::string& cell) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", static_cast<double>(std::stof(cell)));
        return std::stod(text);
    };
    for (std::size_t r = 0; r < 5; ++r) {
        const auto& row = receptors.rows[r];
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(listed(tables[0][r].substr(15 + 12 * k, 10)), fourDecimals(row.at("avg1h_rank" + std::to_string(k + 1) + "_ugm3")));
        EXPECT_EQ(listed(tables[1][r].substr(15, 10)), fourDecimals(row.at("avg24h_rank1_ugm3")));
    }
}

}  // namespace
