// The plot files of the small run: their header and their fixed,
// whitespace-separated columns.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "results/inputs.hpp"
#include "results/maps.hpp"
#include "results/plot_files.hpp"
#include "results_fixture.hpp"

namespace {

using namespace results_testing;

// The ranks as the plot files' headers and the report's titles name them.
TEST(RankNames, OrdinalsWithTheirEnglishSuffixes) {
    // Ranks 11 to 13 and 111 take TH although they end in 1, 2 or 3, while 21 and 22 go back to ST
    // and ND, so the last two digits decide. The first rank is plain "highest" in words, without a
    // number.
    const std::vector<std::tuple<int, std::string, std::string>> cases{
        {1, "1ST", "highest"},          {2, "2ND", "2nd highest"},     {3, "3RD", "3rd highest"},
        {4, "4TH", "4th highest"},      {11, "11TH", "11th highest"}, {12, "12TH", "12th highest"},
        {13, "13TH", "13th highest"},   {21, "21ST", "21st highest"}, {22, "22ND", "22nd highest"},
        {111, "111TH", "111th highest"}};
    for (const auto& [rank, label, words] : cases) {
        EXPECT_EQ(results::rankLabel(rank), label);
        EXPECT_EQ(results::rankWords(rank), words);
    }
}

// Splits at any run of blanks, so a field's index does not depend on how wide the columns are. A
// blank line gives an empty list.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    std::string word;
    while (in >> word) result.push_back(word);
    return result;
}

// The lines of a plot file sorted by kind, each kind in the order of the file, so that a data
// line's index is its receptor's.
struct PlotFile {
    std::vector<std::string> header;
    std::vector<std::string> data;
};

// A leading star alone makes a line part of the header, wherever it stands in the file.
PlotFile readPlot(const std::string& path) {
    PlotFile file;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) (line.starts_with("*") ? file.header : file.data).push_back(line);
    return file;
}

// "85-12-31 24" as YYMMDDHH.
std::string plotForm(const std::string& date) {
    // Takes the digit pairs at 0, 3, 6 and 9 and drops what separates them, which gives "85123124"
    // for the example. An empty date would make substr throw, so this suits only ranks that have a
    // value.
    return date.substr(0, 2) + date.substr(3, 2) + date.substr(6, 2) + date.substr(9, 2);
}

TEST(PlotFiles, HoldOneLineAReceptorInFixedColumns) {
    TempDir dir;
    const std::string conc = smallConcentrations(dir);
    const Outcome run = runResults({smallDeck, conc, smallMet, "--out", dir.file("out"), "--averages", "24",
                                    "--ranks", "3", "--formats", "csv,plot"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Csv csv = readCsv(dir.file("out/receptors.csv"));
    // Deck metres: source at (2500, 1000); ground 100 ft.
    const std::vector<std::pair<double, double>> offsets{{0, -2000}, {0, 2000}, {800, -1000}, {100, -4000}, {0, -1500}};
    const std::vector<double> ground{30.48, 30.48, 30.48, 365.76, 15.24};

    for (int rank : {1, 2}) {
        const std::string id = "avg24h_rank" + std::to_string(rank);
        const PlotFile plot = readPlot(dir.file("out/plots/" + id + ".plt"));
        ASSERT_EQ(plot.data.size(), 5u);
        ASSERT_GE(plot.header.size(), 5u);
        EXPECT_NE(plot.header[1].find("two_stacks.deck"), std::string::npos);
        EXPECT_NE(plot.header[3].find("ug/m**3"), std::string::npos);
        const std::vector<std::string> names = words(plot.header[plot.header.size() - 2].substr(1));
        EXPECT_EQ(names.front(), "X");
        EXPECT_EQ(names.back(), "DATE(CONC)");
        // The usual layout: the hill height between the ground and the
        // flagpole, said so in the header.
        EXPECT_EQ(std::vector<std::string>(names.begin() + 4, names.begin() + 7),
                  (std::vector<std::string>{"ZELEV", "ZHILL", "ZFLAG"}));
        EXPECT_NE(readFile(dir.file("out/plots/" + id + ".plt")).find("ZHILL is the receptor's hill height scale"),
                  std::string::npos);
        // A positional reader: each field of a line ends where the
        // underline of its column ends.
        const std::string& underline = plot.header.back();
        std::vector<std::size_t> ends;
        for (std::size_t c = 1; c < underline.size(); ++c)
            if (underline[c] == '_' && (c + 1 == underline.size() || underline[c + 1] == ' ')) ends.push_back(c);
        ASSERT_EQ(ends.size(), 11u);
        for (const std::string& line : plot.data) {
            std::vector<std::size_t> fieldEnds;
            for (std::size_t c = 0; c < line.size(); ++c)
                if (line[c] != ' ' && (c + 1 == line.size() || line[c + 1] == ' ')) fieldEnds.push_back(c);
            EXPECT_EQ(fieldEnds, ends) << line;
        }
        for (std::size_t r = 0; r < 5; ++r) {
            SCOPED_TRACE(id + " receptor " + std::to_string(r + 1));
            const std::vector<std::string> f = words(plot.data[r]);
            ASSERT_EQ(f.size(), 11u);
            EXPECT_DOUBLE_EQ(std::stod(f[0]), offsets[r].first);
            EXPECT_DOUBLE_EQ(std::stod(f[1]), offsets[r].second);
            EXPECT_NEAR(std::stod(f[2]), std::stod(csv.rows[r].at(id + "_ugm3")), 5e-6);
            EXPECT_NEAR(std::stod(f[3]), ground[r], 1e-4);
            // The hill height scale: the ground again, the model having no other.
            EXPECT_EQ(f[4], f[3]);
            EXPECT_EQ(f[5], "0.00");
            EXPECT_EQ(f[6], "24-HR");
            EXPECT_EQ(f[7], "ALL");
            EXPECT_EQ(f[8], rank == 1 ? "1ST" : "2ND");
            EXPECT_EQ(f[9], "POINTS");
            EXPECT_EQ(f[10], plotForm(csv.rows[r].at(id + "_date")));
            // Every field ends in the same column on every line.
            EXPECT_EQ(plot.data[r].size(), plot.data[0].size());
            EXPECT_EQ(plot.data[r].find(f[6]) + f[6].size(), plot.data[0].find("24-HR") + 5);
        }
        // The short day (8 of 24 hours) is named in the header where it
        // stands among the values.
        std::size_t shortDays = 0;
        for (const auto& row : csv.rows) shortDays += row.at(id + "_hours") == "8" ? 1 : 0;
        const bool noted = readFile(dir.file("out/plots/" + id + ".plt")).find("fewer than three quarters") != std::string::npos;
        EXPECT_EQ(noted, shortDays > 0);
    }
    // Two days give no third-highest 24-hour value.
    const PlotFile third = readPlot(dir.file("out/plots/avg24h_rank3.plt"));
    EXPECT_NE(readFile(dir.file("out/plots/avg24h_rank3.plt")).find("* 5 receptors have no rank-3 value"),
              std::string::npos);
    for (const std::string& line : third.data) {
        EXPECT_EQ(words(line)[2], "0.00000");
        EXPECT_EQ(words(line)[10], "00000000");
    }
    const PlotFile period = readPlot(dir.file("out/plots/period.plt"));
    ASSERT_EQ(period.data.size(), 5u);
    EXPECT_EQ(words(period.data[0])[6], "PERIOD");
    EXPECT_EQ(words(period.data[0])[8], "MEAN");
    EXPECT_EQ(words(period.data[0])[10], "86010109");  // the last hour of the run
}

// A plot file's header notes only what is so of its values: how many come
// from short periods, and how many receptors have no value at its rank.
TEST(PlotFiles, NoteShortPeriodsAndMissingRanksOnlyWhereThereAreSome) {
    TempDir dir;
    const std::string conc = smallConcentrations(dir);
    const Outcome run = runResults({smallDeck, conc, smallMet, "--out", dir.file("out"), "--averages", "1,24",
                                    "--ranks", "3", "--formats", "csv,plot"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Csv csv = readCsv(dir.file("out/receptors.csv"));
    std::vector<std::string> ids{"period"};
    for (const char* series : {"avg1h", "avg24h", "daymax1h"})
        for (int rank = 1; rank <= 3; ++rank) ids.push_back(std::string(series) + "_rank" + std::to_string(rank));
    std::size_t notes = 0;
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        // The values of fewer than three quarters of their period's hours
        // (the second day has 8), and the receptors without a value.
        std::size_t shortValues = 0, missing = 0;
        for (const auto& row : csv.rows) {
            const std::string column = id == "period" ? "period_mean" : id;
            if (row.at(column + "_ugm3").empty()) ++missing;
            else if (row.count(id + "_hours") && std::stoi(row.at(id + "_hours")) < 18) ++shortValues;
        }
        std::vector<std::string> expected;
        if (shortValues > 0)
            expected.push_back("* " + std::to_string(shortValues) +
                               " of the 5 values come from periods with fewer than three quarters of their 24 hours.");
        if (missing > 0)
            expected.push_back("* " + std::to_string(missing) + " receptors have no rank-" + id.substr(id.size() - 1) +
                               " value (the run has fewer periods): value 0, date 00000000.");
        notes += expected.size();
        // The header's lines after the one that says what DATE is, up to the
        // names of the columns.
        const PlotFile plot = readPlot(dir.file("out/plots/" + id + ".plt"));
        std::size_t first = 0;
        while (first < plot.header.size() && !plot.header[first].starts_with("* DATE is")) ++first;
        ASSERT_LE(first + 3, plot.header.size());
        EXPECT_EQ(std::vector<std::string>(plot.header.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                                           plot.header.end() - 2),
                  expected);
    }
    EXPECT_GE(notes, 4u);
}

// The file names and the coordinate system reach the header as they are,
// however long (a receptor's name, 32 columns of the deck, does not reach
// it).
TEST(PlotFiles, NamesOfAnyLengthComeOutWholeInTheHeader) {
    TempDir dir;
    const std::string conc = smallConcentrations(dir);
    std::ostringstream notes;
    const results::Inputs inputs = results::loadInputs(smallDeck, conc, smallMet, 1, notes);
    const results::DesignValues values =
        results::computeDesignValues(inputs.values, inputs.timeline, {1, 24}, 2, std::nullopt, 50);
    const results::Placement placement = results::placementOf(inputs.site, 0.0, 0.0);
    const results::RunDescription run{std::string(300, 'd') + ".deck", std::string(300, 'c') + ".conc",
                                      std::string(300, 'm') + ".met", "a system of " + std::string(300, 's')};
    std::ostringstream out;
    results::writePlotFile(out, run, inputs.site, results::receptorPoints(inputs.site, placement), values, 1, 2,
                           inputs.timeline);
    const std::string text = out.str();
    EXPECT_NE(text.find("* Run: deck " + run.deck + ", concentration file " + run.concentrations +
                        ", hourly meteorological file " + run.meteorology + "\n"),
              std::string::npos);
    EXPECT_NE(text.find("X and Y in " + run.crs + "\n"), std::string::npos);
}

TEST(PlotFiles, DateByCaseHourWithoutTheMeteorologicalFile) {
    TempDir dir;
    const std::string conc = smallConcentrations(dir);
    const Outcome run = runResults({smallDeck, conc, "--out", dir.file("out"), "--averages", "24", "--ranks", "1",
                                    "--formats", "plot"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = readFile(dir.file("out/plots/avg24h_rank1.plt"));
    EXPECT_NE(text.find("DATE is the case-hour"), std::string::npos);
    const PlotFile plot = readPlot(dir.file("out/plots/avg24h_rank1.plt"));
    for (const std::string& line : plot.data) {
        const std::string date = words(line)[10];
        EXPECT_TRUE(date == "00000024" || date == "00000048") << date;  // 32 records: days 1 and 2
    }
}

}  // namespace
