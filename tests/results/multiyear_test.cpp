// Several runs in one analysis: a three-year analysis of a small site
// against the forms worked out here another way from the per-year files
// (days by the meteorological file's year and day, blocks by its hours,
// ranks by a stable sort), each run's own outputs in its folder, and the
// command lines and forms refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "results_fixture.hpp"

namespace {

using namespace results_testing;

// The fixture's deck places exactly this many receptors, and the text "3 receptors have no value
// of the form" looked for further down spells the number out, so all three change together.
constexpr int receptorCount = 3;
// Ranks lean on this number: p60dm1h comes out as rank 3 because there are five days, and h6dm1h
// has no value because there is no sixth.
constexpr int dayCount = 5;

// The year has two digits, the day counts from 1 within the year, and the hour runs from 1 to 24,
// so the last hour of a day still belongs to that day.
struct Hour {
    int year = 0, day = 0, hour = 0;
};

// One run's input, held in memory as well as in its two files. hours[k] and chi[k] describe the
// same record, so an hour left out is absent from both.
struct Year {
    int yy = 0;
    std::vector<Hour> hours;
    std::vector<std::vector<float>> chi;  // g/m3, [record][receptor]
    std::string conc, met;
};

// Days 1 to 5 of year `yy`, every hour but those in `missing` (day, hour);
// the values drawn at random, each hour's wind and class plain.
Year makeYear(const TempDir& dir, int yy, unsigned seed, const std::vector<std::pair<int, int>>& missing) {
    Year year;
    year.yy = yy;
    // The seed makes the engine's sequence repeatable. The values drawn may still differ between
    // standard libraries, which does no harm, since every expected number is worked out from chi
    // and none is written down.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> spread(1.0f, 400.0f);
    std::string met;
    for (int day = 1; day <= dayCount; ++day) {
        for (int hour = 1; hour <= 24; ++hour) {
            // A missing hour is skipped before anything is stored, so a record's index can't be
            // computed from its day and hour. With day 3 lacking hours 5 and 6, hour 7 of that day
            // is record 52, not 54.
            if (std::find(missing.begin(), missing.end(), std::pair{day, hour}) != missing.end()) continue;
            year.hours.push_back({yy, day, hour});
            char line[96];
            // The widths set fixed columns: year in 2, day in 3, hour in 2, with no separators
            // between them. Day 1, hour 1 of year 88 therefore begins "88  1 1", and a full line
            // is 38 characters long.
            std::snprintf(line, sizeof line, "%2d%3d%2d %6.1f%6.1f%6.0f%5d.%6.1f", yy, day, hour, 270.0, 5.0, 800.0,
                          4, 60.0);
            met += std::string(line) + "\n";
            std::vector<float> values;
            // Draws lie between 1 and 400 ug/m3 and are scaled to g/m3, the unit chi is kept in.
            for (int r = 0; r < receptorCount; ++r) values.push_back(spread(random) * 1.0e-6f);
            year.chi.push_back(values);
        }
    }
    // The names depend on the year alone, so a second call with the same yy in the same folder
    // would overwrite the first one's files.
    year.met = dir.file("y" + std::to_string(yy) + ".met");
    year.conc = dir.file("y" + std::to_string(yy) + ".conc");
    writeFile(year.met, met);
    writeConcentrations(year.conc, year.chi);
    return year;
}

// The qualified name is needed: this overload hides the one brought in by the using directive, so
// a plain dateOf with three integers would not be found.
std::string dateOf(const Hour& h) { return results_testing::dateOf(h.year, h.day, h.hour); }

struct Value {
    float ugm3 = 0.0f;
    std::string date;
};

// The n-th highest of `values` (from 1), the earliest of equals first.
Value nth(std::vector<Value> values, int n) {
    // Both callers pass values in day order, so a stable sort leaves the earlier day ahead among
    // equals. A plain sort could pick another date for the same value.
    std::stable_sort(values.begin(), values.end(), [](const Value& a, const Value& b) { return a.ugm3 > b.ugm3; });
    // at() throws when the rank exceeds the number of values, and also for n = 0, which wraps to a
    // huge index.
    return values.at(static_cast<std::size_t>(n - 1));
}

// Each day's highest 1-hour value at receptor r.
std::vector<Value> dailyMaxima(const Year& year, int r) {
    std::map<int, Value> days;
    for (std::size_t k = 0; k < year.hours.size(); ++k) {
        const float ugm3 = year.chi[k][static_cast<std::size_t>(r)] * 1.0e6f;
        // The first hour of a day starts its maximum, and try_emplace leaves an existing entry
        // alone. Only a strictly greater value then replaces it, so the earliest of equal hours
        // keeps the date.
        auto [at, fresh] = days.try_emplace(year.hours[k].day, Value{ugm3, dateOf(year.hours[k])});
        if (!fresh && ugm3 > at->second.ugm3) at->second = {ugm3, dateOf(year.hours[k])};
    }
    std::vector<Value> result;
    for (const auto& [day, value] : days) result.push_back(value);
    return result;
}

// Each day's 24-hour mean at receptor r: the hours present summed in 32
// bits in order and divided by their number; dated hour 24 of the day.
std::vector<Value> dailyMeans(const Year& year, int r) {
    std::map<int, std::pair<float, int>> days;
    for (std::size_t k = 0; k < year.hours.size(); ++k) {
        // A new day starts at a sum of 0 and a count of 0, because operator[] value-initialises
        // the pair.
        auto& [sum, count] = days[year.hours[k].day];
        // The sum stays in float and in record order because the test compares for exact equality.
        // Summing in double or in another order could change the last bits.
        sum = sum + year.chi[k][static_cast<std::size_t>(r)];
        ++count;
    }
    std::vector<Value> result;
    // The divisor is the count of hours present, so day 3 of year 89 is divided by 22, not 24. The
    // map hands the days over in ascending order, as nth needs for its ties.
    for (const auto& [day, sum] : days)
        result.push_back({sum.first / static_cast<float>(sum.second) * 1.0e6f, dateOf({year.yy, day, 24})});
    return result;
}

// The mean runs over the records, not over the days: year 89 divides by 118, the others by 120.
// The sum is in 64 bits, the quotient is rounded to 32 bits and only then scaled to ug/m3; another
// order could round differently.
float annualMean(const Year& year, int r) {
    double sum = 0.0;
    for (const auto& values : year.chi) sum += static_cast<double>(values[static_cast<std::size_t>(r)]);
    return static_cast<float>(sum / static_cast<double>(year.chi.size())) * 1.0e6f;
}

// The mean of the years' values (g/m3, as the program holds them), in 64
// bits, in ug/m3.
float meanOfYears(const std::vector<float>& grams) {
    // The inputs must be in g/m3. Averaging values already scaled to ug/m3 would round once more
    // per year and could miss the exact match.
    double sum = 0.0;
    for (float g : grams) sum += static_cast<double>(g);
    return static_cast<float>(sum / static_cast<double>(grams.size())) * 1.0e6f;
}

// The 1-hour value (g/m3) of `date` at receptor r.
float gramsAt(const Year& year, const std::string& date, int r) {
    // Recovers the unscaled value behind a maximum, which nth returns only in ug/m3. Dates are
    // unique within a year, so the first match is the only one.
    for (std::size_t k = 0; k < year.hours.size(); ++k)
        if (dateOf(year.hours[k]) == date) return year.chi[k][static_cast<std::size_t>(r)];
    // ADD_FAILURE records the failure and carries on; the fatal assertions can't be used in a
    // function that returns a value.
    ADD_FAILURE() << "no hour " << date;
    return 0.0f;
}

class ThreeYears : public ::testing::Test {
protected:
    // Runs anew before each test of the fixture. The years get different seeds so that their
    // values differ, and only the middle one has gaps, which brings the divisors for missing hours
    // into play.
    void SetUp() override {
        deck = dir.file("site.deck");
        writeFile(deck, deckWithReceptors({{1.0, 0.0}, {0.0, 1.0}, {-1.0, -1.0}}));
        years.push_back(makeYear(dir, 88, 1, {}));
        years.push_back(makeYear(dir, 89, 2, {{3, 5}, {3, 6}}));
        years.push_back(makeYear(dir, 90, 3, {}));
    }
    std::vector<std::string> arguments(const std::vector<std::string>& options) const {
        // The deck comes first, then one --run per year. That order fixes the run numbers, and
        // with them column and folder names such as run_2_89.
        std::vector<std::string> all{deck};
        for (const Year& year : years) all.insert(all.end(), {"--run", year.conc + "," + year.met});
        all.insert(all.end(), options.begin(), options.end());
        return all;
    }
    TempDir dir;
    std::string deck;
    std::vector<Year> years;
};

TEST_F(ThreeYears, FormsAgreeWithTheYearsWorkedOutFromTheirFiles) {
    const Outcome run = runResults(arguments({"--out", dir.file("out"), "--form", "h2dm1h,h2h24h,annual,p60dm1h,H1H1H",
                                              "--formats", "csv,plot,html"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Csv csv = readCsv(dir.file("out/multiyear.csv"));
    EXPECT_EQ(csv.header,
              (std::vector<std::string>{"form", "receptor", "value_ugm3", "run_1_88_ugm3", "run_1_88_date",
                                        "run_2_89_ugm3", "run_2_89_date", "run_3_90_ugm3", "run_3_90_date"}));
    // Five forms at three receptors make 15 rows. The loop below looks up all 15 pairs with at(),
    // so with this count no row can be a duplicate or a stranger.
    ASSERT_EQ(csv.rows.size(), 5u * receptorCount);
    std::map<std::pair<std::string, int>, std::map<std::string, std::string>> rows;
    for (const auto& row : csv.rows) rows[{row.at("form"), std::stoi(row.at("receptor"))}] = row;

    for (int r = 0; r < receptorCount; ++r) {
        SCOPED_TRACE("receptor " + std::to_string(r + 1));
        // h2dm1h and p60dm1h (rank floor(40 x 5 / 100) + 1 = 3 of the five
        // days): the mean of the years' values of that rank among the daily
        // maxima.
        for (const auto& [form, rank] : std::vector<std::pair<std::string, int>>{{"h2dm1h", 2}, {"p60dm1h", 3}}) {
            const auto& row = rows.at({form, r + 1});
            std::vector<float> grams;
            for (std::size_t n = 0; n < years.size(); ++n) {
                const Value value = nth(dailyMaxima(years[n], r), rank);
                const std::string column = "run_" + std::to_string(n + 1) + "_" + std::to_string(years[n].yy);
                // Exact equality also demands that the CSV text carries enough digits to read back
                // as the same float.
                EXPECT_EQ(std::stof(row.at(column + "_ugm3")), value.ugm3) << form << " " << column;
                EXPECT_EQ(row.at(column + "_date"), value.date) << form << " " << column;
                grams.push_back(gramsAt(years[n], value.date, r));
            }
            EXPECT_EQ(std::stof(row.at("value_ugm3")), meanOfYears(grams)) << form;
        }
        // h2h24h: the highest of the years' second-highest day.
        {
            const auto& row = rows.at({"h2h24h", r + 1});
            float highest = 0.0f;
            for (std::size_t n = 0; n < years.size(); ++n) {
                const Value value = nth(dailyMeans(years[n], r), 2);
                const std::string column = "run_" + std::to_string(n + 1) + "_" + std::to_string(years[n].yy);
                EXPECT_EQ(std::stof(row.at(column + "_ugm3")), value.ugm3) << column;
                EXPECT_EQ(row.at(column + "_date"), value.date) << column;
                // The maximum can be taken in ug/m3, unlike the means above, since scaling keeps
                // the order and adds no further rounding here.
                highest = std::max(highest, value.ugm3);
            }
            EXPECT_EQ(std::stof(row.at("value_ugm3")), highest);
        }
        // h1h1h: the highest hour of the three years.
        {
            float highest = 0.0f;
            for (const Year& year : years)
                for (const auto& values : year.chi) highest = std::max(highest, values[static_cast<std::size_t>(r)] * 1.0e6f);
            // The form was given as H1H1H on the command line and is looked up in small letters,
            // so this also checks that case is ignored and the name written in lower case.
            EXPECT_EQ(std::stof(rows.at({"h1h1h", r + 1}).at("value_ugm3")), highest);
        }
        // annual: the mean of the annual means.
        {
            const auto& row = rows.at({"annual", r + 1});
            double sum = 0.0;
            for (std::size_t n = 0; n < years.size(); ++n) {
                const std::string column = "run_" + std::to_string(n + 1) + "_" + std::to_string(years[n].yy);
                EXPECT_EQ(std::stof(row.at(column + "_ugm3")), annualMean(years[n], r));
                // An annual mean belongs to no single hour, so its date column stays empty.
                EXPECT_EQ(row.at(column + "_date"), "");
                double grams = 0.0;
                for (const auto& values : years[n].chi) grams += static_cast<double>(values[static_cast<std::size_t>(r)]);
                // Each year's mean is rounded to 32 bits before it is added, and each year weighs
                // the same, although year 89 has fewer records. Pooling all the records would give
                // a different number.
                sum += static_cast<double>(static_cast<float>(grams / static_cast<double>(years[n].chi.size())));
            }
            EXPECT_EQ(std::stof(row.at("value_ugm3")), static_cast<float>(sum / 3.0) * 1.0e6f);
        }
    }

    // Each form's plot file holds its values; the report its section.
    const std::string plot = readFile(dir.file("out/plots/h2h24h.plt"));
    EXPECT_NE(plot.find("the highest of their values, DATE its hour"), std::string::npos);
    EXPECT_EQ(plot.find("no value of the form"), std::string::npos);  // every receptor has one
    const std::string report = readFile(dir.file("out/report.html"));
    EXPECT_NE(report.find("id=\"forms\""), std::string::npos);
    EXPECT_NE(report.find("id=\"years\""), std::string::npos);
    // Each run's own results in a folder of its own, as a run alone writes them.
    const Outcome alone = runResults({deck, years[1].conc, years[1].met, "--out", dir.file("alone"), "--formats",
                                      "csv,plot"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    // The middle run is the one compared, byte for byte, so anything carried over from the run
    // before it would show, as would wrong handling of its missing hours.
    for (const std::string file : {"receptors.csv", "top.csv", "plots/avg24h_rank1.plt"})
        EXPECT_EQ(readFile(dir.file("out/run_2_89/" + file)), readFile(dir.file("alone/" + file))) << file;
    EXPECT_NE(run.out.find("/run_3_90/ (the files of run_3_90)"), std::string::npos) << run.out;
}

TEST_F(ThreeYears, AReceptorWithoutARankHasNoValueOfTheForm) {
    // Five days give no sixth-highest daily maximum.
    const Outcome run = runResults(arguments({"--out", dir.file("out"), "--form", "h6dm1h", "--formats", "csv,plot"}));
    ASSERT_EQ(run.status, 0) << run.err;
    // A missing rank must give an empty field, both for the form and for the single run, and not a
    // zero that could pass for a concentration.
    for (const auto& row : readCsv(dir.file("out/multiyear.csv")).rows) {
        EXPECT_EQ(row.at("value_ugm3"), "");
        EXPECT_EQ(row.at("run_2_89_ugm3"), "");
    }
    EXPECT_NE(readFile(dir.file("out/plots/h6dm1h.plt")).find("3 receptors have no value of the form"),
              std::string::npos);
}

TEST_F(ThreeYears, ARunListFileNamesTheRunsRelativeToItself) {
    // The list sits one folder below the data, so its "../" paths lead to the files only when they
    // are resolved from the list's own folder.
    std::filesystem::create_directories(dir.file("lists"));
    std::string list = "# the three years\n";
    for (const Year& year : years)
        list += "../" + std::filesystem::path(year.conc).filename().string() + ", ../" +
                std::filesystem::path(year.met).filename().string() + "\n";
    // The list also holds a comment line, a blank after each comma and an empty last line, all of
    // which the reader has to accept.
    writeFile(dir.file("lists/runs.csv"), list + "\n");
    const Outcome listed =
        runResults({deck, "--runs", dir.file("lists/runs.csv"), "--out", dir.file("listed"), "--form", "annual",
                    "--formats", "csv"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const Outcome given = runResults(arguments({"--out", dir.file("given"), "--form", "annual", "--formats", "csv"}));
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(readFile(dir.file("listed/multiyear.csv")), readFile(dir.file("given/multiyear.csv")));
}

TEST_F(ThreeYears, TheSameYearTwiceIsWarnedOf) {
    // The same pair of files stands in for two runs of one year. That is allowed, hence status 0,
    // and the run number keeps the names apart: run_1_88 and run_2_88.
    const Outcome run = runResults({deck, "--run", years[0].conc + "," + years[0].met, "--run",
                                    years[0].conc + "," + years[0].met, "--out", dir.file("out"), "--formats", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning: run_2_88 begins in year 88, as an earlier run does"), std::string::npos) << run.err;
}

TEST_F(ThreeYears, RefusesCommandLinesAndFormsItCannotUse) {
    // A valid run, so that in the cases using it the refusal comes from the other arguments.
    const std::string first = years[0].conc + "," + years[0].met;
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each message is only a part of the expected error text. The block lengths show the rule: 5
    // hours do not divide 24, whereas the 1 and 24 used elsewhere do.
    const std::vector<Case> cases{
        {{deck, years[0].conc, "--run", first}, "either as CONC [MET] or by --run and --runs"},
        {{deck, "--run", years[0].conc}, "--run takes CONC,MET"},
        {{deck, "--run", first + ",x,y"}, "--run takes CONC,MET"},
        {{deck}, "give a concentration file CONC, or the runs by --run or --runs"},
        {{deck, "--runs", dir.file("none.csv")}, "none.csv: cannot read the list of runs"},
        {{deck, "--run", first, "--form", "h4dm5h"}, "--form h4dm5h: the hours of a block must divide 24"},
        {{deck, "--run", first, "--form", "h4dm1h,highest"}, "'highest' is not a form"},
        {{deck, "--run", first, "--form", "p100dm24h"}, "'p100dm24h' is not a form"},
        {{deck, "--run", first, "--form", "h0h24h"}, "'h0h24h' is not a form"},
        {{deck, "--run", first, "--window", "8", "--form", "h4dm1h"}, "8-hour running averages"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // The output options are added to every case, so none is refused for lacking them.
        arguments.insert(arguments.end(), {"--out", dir.file("out"), "--formats", "csv"});
        const Outcome outcome = runResults(arguments);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_NE(outcome.err.find("kobu-results: error: "), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
}

}  // namespace
