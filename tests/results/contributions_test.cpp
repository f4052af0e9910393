// The contributions of groups of stacks: three stacks in two groups over
// the small run.  Every design value's parts sum to it; each group's part
// agrees with a run of the model on that group alone at the same hours;
// each group's plot files hold its parts; a file the deck's stacks do not
// make, and groups that cannot be, are refused.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "results_fixture.hpp"


namespace {

using namespace results_testing;

// The small site with a third stack (code MID), or with only the stacks of
// `keep` (codes).
std::string deckWith(const std::vector<std::string>& keep) {
    // The cards follow the order of this table, not the order of `keep`, so the stacks keep their
    // relative places in each deck made here. A code in `keep` that is not in the table adds
    // nothing.
    const std::vector<std::pair<std::string, std::string>> stacks{
        {"BIG", "BIG            120.0       5.0      20.0     420.0     250.0"},
        {"SMAL", "SMAL            40.0       2.0      10.0     380.0      30.0"},
        {"MID", "MID             70.0       3.0      15.0     400.0      90.0"}};
    std::string cards;
    for (const auto& [code, card] : stacks)
        if (std::find(keep.begin(), keep.end(), code) != keep.end()) cards += card + "\n";
    std::string deck = readFile(smallDeck);
    // The text from the first "BIG " up to the next "9999" is replaced, and the 9999 itself stays.
    // The second search starts at `from` so that a 9999 earlier in the deck is not taken. Were
    // "BIG " missing from the deck, `replace` would throw std::out_of_range.
    const std::size_t from = deck.find("BIG ");
    const std::size_t to = deck.find("9999", from);
    return deck.replace(from, to - from, cards);
}

// The records (from 0) a design value of `series` dated `date` stands for:
// its hour, its block of the day, or all of them.
std::vector<std::size_t> recordsOf(const std::string& series, const std::string& date, const std::vector<Stamp>& stamps,
                                   std::size_t records) {
    std::vector<std::size_t> found;
    for (std::size_t k = 0; k < records; ++k) {
        // `stamps` must hold at least `records` entries, record k being dated by stamp k.
        const Stamp& s = stamps[k];
        if (series == "period") {
            found.push_back(k);
        } else if (series.starts_with("daymax") || series == "avg1h") {
            // These values stand for one hour and are dated by that hour. The daymax series must
            // be caught before the last branch, where std::stoi would throw on "max1h".
            if (dateOf(s.year, s.day, s.hour) == date) found.push_back(k);
        } else {
            // std::stoi stops at the letter, so "avg24h" gives 24 from "24h".
            const int hours = std::stoi(series.substr(3));
            // A block is dated by the clock hour it ends at. With 3-hour blocks, hour 3 gives 3 *
            // (2 / 3 + 1) = 3 and hour 4 gives 3 * (3 / 3 + 1) = 6. This counts hours from 1 to
            // 24; hour 0 would fall in the first block of its own day.
            if (dateOf(s.year, s.day, hours * ((s.hour - 1) / hours + 1)) == date) found.push_back(k);
        }
    }
    return found;
}

// Gives each test its own folder with the deck of all three stacks and the concentrations the
// model makes of it. `deck` and `conc` hold paths, not contents.
class ThreeStacks : public ::testing::Test {
protected:
    // The deck has to be written first, because `run` reads it back from its path.
    void SetUp() override {
        deck = dir.file("three.deck");
        writeFile(deck, deckWith({"BIG", "SMAL", "MID"}));
        conc = run(deck, "three.conc");
    }
    // Runs the model on a deck over the small site's hours and returns the path of the
    // concentration file. A failed run is only recorded, since ASSERT_EQ needs a function that
    // returns void, so the caller goes on with the path either way.
    std::string run(const std::string& deckPath, const std::string& name) {
        const std::string path = dir.file(name);
        const auto result = testing_support::runWithDeck(model::runModel, readFile(deckPath), {smallMet, path});
        EXPECT_EQ(result.status, 0) << result.output;
        return path;
    }
    TempDir dir;
    std::string deck, conc;
};

TEST_F(ThreeStacks, EachValuesPartsSumToItAndAgreeWithARunOfEachGroupAlone) {
    // The groups alone: the same site with only their stacks.
    writeFile(dir.file("outer.deck"), deckWith({"BIG", "MID"}));
    writeFile(dir.file("small.deck"), deckWith({"SMAL"}));
    // Indexed by group name, then record, then receptor. SMAL is in no named group below, so its
    // part is expected under OTHER.
    const std::map<std::string, std::vector<std::vector<float>>> alone{
        {"OUTER", readConcentrations(run(dir.file("outer.deck"), "outer.conc"), 5)},
        {"OTHER", readConcentrations(run(dir.file("small.deck"), "small.conc"), 5)}};
    const Outcome outcome = runResults({deck, conc, smallMet, "--out", dir.file("out"), "--groups", "OUTER=BIG,MID",
                                        "--averages", "3,24", "--ranks", "2", "--threshold", "30", "--formats",
                                        "csv,plot"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const Csv csv = readCsv(dir.file("out/contributions.csv"));
    EXPECT_EQ(csv.header, (std::vector<std::string>{"source", "series", "rank", "receptor", "date", "value_ugm3", "group",
                                                    "contribution_ugm3", "share_pct"}));
    const std::vector<Stamp> stamps = stampsOf(smallMet);
    const std::size_t records = readConcentrations(conc, 5).size();
    // The key is everything that identifies a design value except the group, so that only the rows
    // of its groups add up. Without the source, a value listed under two sources would be summed
    // twice.
    std::map<std::tuple<std::string, std::string, std::string, std::string, std::string>, double> sums;
    std::map<std::tuple<std::string, std::string, std::string, std::string, std::string>, float> values;
    std::size_t checked = 0;
    for (const auto& row : csv.rows) {
        const auto key = std::tuple{row.at("source"), row.at("series"), row.at("rank"), row.at("receptor"), row.at("date")};
        const float value = std::stof(row.at("value_ugm3"));
        const float part = std::stof(row.at("contribution_ugm3"));
        sums[key] += part;
        values[key] = value;
        // A value of zero has no share to compare, and dividing by it would not give a finite
        // number.
        if (value > 0.0f) {
            EXPECT_NEAR(std::stod(row.at("share_pct")), 100.0 * part / value, 1e-4);
        }
        // The group alone at the same hours: the mean of its run's values.
        const std::vector<std::size_t> hours = recordsOf(row.at("series"), row.at("date"), stamps, records);
        // With no hours found, the mean below would be 0 / 0, so a date that matches no record has
        // to stop the test here.
        ASSERT_FALSE(hours.empty()) << row.at("series") << " " << row.at("date");
        // Receptors are numbered from 1 in the table and from 0 in the records.
        const std::size_t r = static_cast<std::size_t>(std::stoi(row.at("receptor")) - 1);
        double mean = 0.0;
        // The stored g/m3 become ug/m3 in 32 bits, and the sum is kept in 64. A group name other
        // than OUTER or OTHER makes `at` throw, which fails the test.
        for (std::size_t k : hours) mean += static_cast<double>(alone.at(row.at("group"))[k][r] * 1.0e6f);
        mean /= static_cast<double>(hours.size());
        // The tolerance is relative above 1 ug/m3 and absolute below it: 0.00025 for a mean of
        // 250, but 0.000001 for a mean of 0.2, where a relative one would shrink towards nothing.
        EXPECT_NEAR(part, mean, 1e-6 * std::max(1.0, std::abs(mean)))
            << row.at("source") << " " << row.at("series") << " " << row.at("date") << " " << row.at("group");
        ++checked;
    }
    // Every value of top.csv and each receptor's highest, in two groups.
    EXPECT_EQ(checked % 2, 0u);
    // Guards against a nearly empty table, for which the loop above would pass without checking
    // much.
    EXPECT_GT(checked, 2u * 50u);
    for (const auto& [key, sum] : sums)
        EXPECT_NEAR(sum, values.at(key), 1e-6 * std::max(1.0f, values.at(key))) << std::get<1>(key);

    // The exceedances with each group's part.
    const Csv exceedances = readCsv(dir.file("out/exceedances.csv"));
    // Without this, an empty table would pass the loop below unchecked.
    ASSERT_FALSE(exceedances.rows.empty());
    for (const auto& row : exceedances.rows)
        EXPECT_NEAR(std::stod(row.at("OUTER_ugm3")) + std::stod(row.at("OTHER_ugm3")), std::stod(row.at("value_ugm3")),
                    1e-6 * std::stod(row.at("value_ugm3")));
    // A plot file of each group and value, its parts in the value's column
    // and the group in GRP.
    std::istringstream plot(readFile(dir.file("out/plots/OUTER/avg24h_rank1.plt")));
    std::string line;
    int lines = 0;
    while (std::getline(plot, line)) {
        if (line.starts_with("*")) continue;
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        // Has to hold before f[7] is read.
        ASSERT_EQ(f.size(), 11u);
        EXPECT_EQ(f[7], "OUTER");
        ++lines;
    }
    // One line for each of the five receptors, the comment lines not counted.
    EXPECT_EQ(lines, 5);

    // A rerun without the groups leaves none of their files behind.
    const Outcome rerun = runResults({deck, conc, smallMet, "--out", dir.file("out"), "--formats", "csv,plot"});
    ASSERT_EQ(rerun.status, 0) << rerun.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/contributions.csv")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/plots/OUTER")));
    // The plot of the whole value has to be there still, so removing the group files must not take
    // the others with it.
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/plots/avg24h_rank1.plt")));
}

// With --contributions and no --groups, the three stacks are three groups, and the background
// makes a fourth.
TEST_F(ThreeStacks, EachStackItsOwnGroupAndTheBackgroundOneMore) {
    const Outcome outcome = runResults({deck, conc, smallMet, "--out", dir.file("out"), "--contributions",
                                        "--background", "10", "--averages", "24", "--ranks", "1", "--formats", "csv"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::map<std::string, int> groups;
    for (const auto& row : readCsv(dir.file("out/contributions.csv")).rows) {
        ++groups[row.at("group")];
        if (row.at("group") == "BACKGROUND") {
            // A constant background has the same mean over any block, so its part is 10 whatever
            // the hours.
            EXPECT_EQ(std::stof(row.at("contribution_ugm3")), 10.0f);
        }
    }
    // The size is checked before the lookups below, because operator[] adds an entry for a name
    // that is absent and would hide a missing group.
    EXPECT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups["BIG"], groups["BACKGROUND"]);
    EXPECT_EQ(groups["MID"], groups["SMAL"]);
}

TEST_F(ThreeStacks, RefusesAFileTheStacksDoNotMakeAndGroupsThatCannotBe) {
    // A file of other values: the deck's stacks do not give them.
    std::vector<std::vector<float>> scaled = readConcentrations(conc, 5);
    // Only the values change; the number of records and receptors stays right, so the refusal has
    // to come from comparing concentrations.
    for (auto& record : scaled)
        for (float& value : record) value *= 0.8f;
    writeConcentrations(dir.file("scaled.conc"), scaled);
    const Outcome other = runResults({deck, dir.file("scaled.conc"), smallMet, "--out", dir.file("out"),
                                      "--contributions", "--formats", "csv"});
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("scaled.conc: error: record "), std::string::npos) << other.err;
    EXPECT_NE(other.err.find("it is not the file the model wrote for this deck and these hourly files"),
              std::string::npos)
        << other.err;
    // `options` are added to a command line that is otherwise valid, and `message` is a part of
    // the error text, not the whole of it.
    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--groups", "A=BIG,NONE"}, "no stack of the deck has the code 'NONE' (the codes: BIG, SMAL, MID)"},
        {{"--groups", "A=BIG;B=BIG"}, "the stack BIG is in A and in B"},
        {{"--groups", "A=BIG;A=MID"}, "the group A is given twice"},
        {{"--groups", "OTHER=BIG"}, "and not ALL, OTHER or BACKGROUND, not 'OTHER'"},
        {{"--groups", "TOOLONGNAME=BIG"}, "not 'TOOLONGNAME'"},
        {{"--groups", "BIG"}, "'BIG' is not NAME=CODE,CODE"},
        {{"--groups", "A=BIG", "--window", "3"}, "--contributions cannot be used with --window"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{deck, conc, smallMet, "--out", dir.file("out"), "--formats", "csv"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const Outcome outcome = runResults(arguments);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
    const Outcome noMet = runResults({deck, conc, "--out", dir.file("out"), "--contributions"});
    EXPECT_EQ(noMet.status, 2);
    EXPECT_NE(noMet.err.find("--contributions needs the hourly meteorological file MET"), std::string::npos)
        << noMet.err;
    // Covers all the refused runs above, which share this folder: each must fail before it makes
    // any output.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
}

TEST_F(ThreeStacks, TheFormsOverSeveralRunsWithTheirParts) {
    // Two runs over the same hours a year apart.
    std::string later = readFile(smallMet);
    // Steps from line start to line start. The file must end with a newline: if `find` found none,
    // npos + 1 would wrap to 0 and the loop would start over.
    for (std::size_t at = 0; at < later.size(); at = later.find('\n', at) + 1) {
        if (at + 2 > later.size()) break;
        // Raises the two-digit year at the start of the line, 85 becoming 86. The columns after it
        // stay in place only while the new year also has two digits.
        later.replace(at, 2, std::to_string(std::stoi(later.substr(at, 2)) + 1));
    }
    writeFile(dir.file("later.met"), later);
    // This variable hides the namespace of the same name, but a name before :: is looked up among
    // namespaces and types only, so `model::runModel` still resolves.
    const auto model = testing_support::runWithDeck(model::runModel, readFile(deck),
                                                    {dir.file("later.met"), dir.file("later.conc")});
    ASSERT_EQ(model.status, 0) << model.output;
    const Outcome outcome = runResults({deck, "--run", conc + "," + smallMet, "--run",
                                        dir.file("later.conc") + "," + dir.file("later.met"), "--out", dir.file("out"),
                                        "--groups", "OUTER=BIG,MID", "--form", "h2h24h,annual", "--formats",
                                        "csv,plot"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const Csv csv = readCsv(dir.file("out/contributions.csv"));
    std::map<std::pair<std::string, std::string>, std::pair<double, float>> sums;  // form, receptor
    for (const auto& row : csv.rows) {
        EXPECT_EQ(row.at("source"), "multiyear");
        // The binding refers to the map's own entry, so the sum builds up there; a new entry
        // starts at zero.
        auto& [sum, value] = sums[{row.at("series"), row.at("receptor")}];
        sum += std::stod(row.at("contribution_ugm3"));
        value = std::stof(row.at("value_ugm3"));
        // The highest of the years is dated; a mean is not.
        EXPECT_EQ(row.at("date").empty(), row.at("series") == "annual");
    }
    // Two forms at five receptors, so ten values, each summed over its groups.
    EXPECT_EQ(sums.size(), 2u * 5u);
    for (const auto& [key, sum] : sums)
        EXPECT_NEAR(sum.first, sum.second, 1e-6 * std::max(1.0f, sum.second)) << key.first << " " << key.second;
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/plots/OTHER/annual.plt")));
    // Each run's own contributions in its folder.
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/run_2_86/contributions.csv")));
}

// The hours are evaluated side by side: the same parts on any number of
// threads.
TEST_F(ThreeStacks, TheSamePartsOnAnyNumberOfThreads) {
    const auto run = [&](const std::string& out, std::size_t threads) {
        // Named, so that it lives until the lambda returns and covers the whole run.
        const ThreadLimit limit(threads);
        const Outcome outcome = runResults({deck, conc, smallMet, "--out", dir.file(out), "--contributions",
                                            "--threshold", "20", "--formats", "csv"});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        // Both tables are joined into one text, so one comparison covers them; the threshold is
        // what makes the second exist.
        return readFile(dir.file(out + "/contributions.csv")) + readFile(dir.file(out + "/exceedances.csv"));
    };
    const std::string one = run("one", 1);
    for (std::size_t threads : {2u, 16u}) EXPECT_TRUE(run("many", threads) == one) << threads << " threads";
}

// A deck that takes its emissions hour by hour (PR024 1): the contributions
// read the same emissions file, given with the run.
TEST_F(ThreeStacks, HourlyEmissionsGoWithTheRun) {
    std::string hourly = readFile(deck);
    // The card goes directly before PR022. `insert` would throw if the deck had no such text.
    hourly.replace(hourly.find("PR022"), 0, "PR024   1.\n");
    writeFile(dir.file("hourly.deck"), hourly);
    std::istringstream met(readFile(smallMet));
    std::string emissions, line;
    // Writes three lines for each hour, one per stack in the deck's order, so s == 1 is SMAL.
    for (int h = 0; std::getline(met, line); ++h)
        for (int s = 0; s < 3; ++s) {
            char card[64];
            // The first seven characters of the meteorological line carry over the hour's date.
            // The factor runs through 1.0, 1.2, 1.4 and 1.6, shifted by one for each stack: in the
            // first hour BIG has 200, SMAL 36 and MID 280. The groups' shares therefore change
            // from hour to hour.
            std::snprintf(card, sizeof card, "%s   %10.2f%10.2f%10.2f\n", line.substr(0, 7).c_str(),
                          (s == 1 ? 30.0 : 200.0) * (1.0 + 0.2 * ((h + s) % 4)), 15.0, 410.0);
            emissions += card;
        }
    writeFile(dir.file("emissions.txt"), emissions);
    // The model takes the emissions between the meteorological and the concentration file, while
    // --run below names the concentrations first and the emissions last.
    const auto model = testing_support::runWithDeck(model::runModel, hourly,
                                                    {smallMet, dir.file("emissions.txt"), dir.file("hourly.conc")});
    ASSERT_EQ(model.status, 0) << model.output;
    const Outcome given = runResults({dir.file("hourly.deck"), dir.file("hourly.conc"), smallMet, "--emissions",
                                      dir.file("emissions.txt"), "--out", dir.file("out"), "--groups", "OUTER=BIG,MID",
                                      "--formats", "csv"});
    ASSERT_EQ(given.status, 0) << given.err;
    const Outcome byRun =
        runResults({dir.file("hourly.deck"), "--run", dir.file("hourly.conc") + "," + smallMet + "," +
                                                          dir.file("emissions.txt"),
                    "--out", dir.file("by-run"), "--groups", "OUTER=BIG,MID", "--formats", "csv"});
    ASSERT_EQ(byRun.status, 0) << byRun.err;
    // Giving the emissions by --emissions or as the third name of --run must lead to the same
    // bytes; separate folders keep both tables for the comparison.
    EXPECT_EQ(readFile(dir.file("by-run/contributions.csv")), readFile(dir.file("out/contributions.csv")));
    // Without the emissions file the model library says what it needs.
    const Outcome without = runResults({dir.file("hourly.deck"), dir.file("hourly.conc"), smallMet, "--out",
                                        dir.file("none"), "--contributions", "--formats", "csv"});
    EXPECT_EQ(without.status, 2);
    EXPECT_NE(without.err.find("the deck reads the hourly emissions file (PR024 1), but none was given"),
              std::string::npos)
        << without.err;
}

}  // namespace
