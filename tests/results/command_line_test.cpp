// The command line and the inputs kobu-results refuses: exit status 2 and a
// message in the compiler form for a bad option or an input it cannot use,
// 1 for an output it cannot write; --help and --version.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "post/driver.hpp"
#include "results/options.hpp"
#include "results_fixture.hpp"
#include "support/process.hpp"

namespace {

using namespace results_testing;
using testing_support::filesUnder;

TEST(CommandLine, AnswersHelpAndVersion) {
    const Outcome help = runResults({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: kobu-results [OPTIONS] DECK [CONC] [MET]"), std::string::npos);
    EXPECT_NE(help.out.find("--window"), std::string::npos);
    const Outcome version = runResults({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kobu-results 3.2\n");
}

// "1,2,...,N".
std::string levelList(int levels) {
    std::string text;
    for (int k = 1; k <= levels; ++k) text += (k > 1 ? "," : "") + std::to_string(k);
    return text;
}

class Refusals : public ::testing::Test {
protected:
    void SetUp() override { conc = smallConcentrations(dir); }
    Outcome run(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--out", dir.file("out"), "--formats", "csv"});
        return runResults(arguments);
    }
    TempDir dir;
    std::string conc;
};

TEST_F(Refusals, BadOptions) {
    struct Case {
        std::vector<std::string> options;
        const char* message;
    };
    const std::vector<Case> cases{
        {{"--ranks", "0"}, "--ranks"},
        {{"--bogus"}, "bogus"},
        {{"--averages", "5"}, "--averages"},
        {{"--window", "3", "--averages", "24"}, "--averages cannot be used with --window 3"},
        {{"--crs", "EPSG:32633"}, "--origin"},
        {{"--crs", "32633", "--origin", "0,0"}, "--crs takes EPSG:NNNN"},
        {{"--crs", "EPSG:4326", "--origin", "0,0"}, "EPSG:4326 is not a projected system"},
        {{"--crs", "EPSG:999999", "--origin", "0,0"}, "does not know EPSG:999999"},
        {{"--formats", "pdf"}, "--formats"},
        {{"--threshold", "nan"}, "not a finite number: nan"},
        {{"--levels", "1,inf"}, "not a finite number: inf"},
        {{"--levels", "-5"}, "--levels: Value -5 not in range"},
        {{"--levels", "5,0"}, "--levels: Value 0 not in range"},
        {{"--crs", "EPSG:32633", "--origin", "nan,5"}, "not a finite number: nan"},
        {{"--crs", "EPSG:32633", "--origin", "1,2,3"}, "--origin takes EASTING,NORTHING"},
        {{"--levels", levelList(51)}, "--levels takes at most 50 levels, not 51"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{smallDeck, conc, smallMet};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_TRUE(outcome.err.starts_with("kobu-results: ")) << outcome.err;
        EXPECT_NE(outcome.err.find("error: "), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
}

// A list takes one argument, its items separated by commas: never the
// file names after it.
TEST_F(Refusals, AListTakesOneArgument) {
    const std::vector<std::vector<std::string>> commands{
        {"--averages", "1,24", "--ranks", "5", "--formats", "csv,plot", smallDeck, conc, smallMet},
        {"--crs", "EPSG:32633", "--origin", "512300,4476800", "--formats", "csv", smallDeck, conc, smallMet},
        {"--levels", levelList(50), "--formats", "csv", smallDeck, conc},
        {smallDeck, conc, "--formats", "csv", "--averages", "3", "--averages", "24"},
    };
    for (const std::vector<std::string>& command : commands) {
        const Outcome outcome = run(command);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
    }
    EXPECT_EQ(readCsv(dir.file("out/receptors.csv")).header[13], "avg3h_rank1_ugm3");
}

TEST_F(Refusals, ADeckWithAFatalError) {
    std::string deck = readFile(smallDeck);
    deck.replace(deck.find("2.50     -1.00"), 14, "2.50     -1.0x");
    writeFile(dir.file("bad.deck"), deck);
    const Outcome outcome = run({dir.file("bad.deck"), conc});
    EXPECT_EQ(outcome.status, 2);
    // As the model says it: the card of line 10 and a caret under the y
    // field (columns 21-30).
    EXPECT_NE(outcome.err.find("bad.deck:10: error: READ ERROR IN POINTS\n"
                               "DOWN            2.50     -1.0x"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("\n                    ^~~~~~~~~~ F10.0 in columns 21-30\n"), std::string::npos)
        << outcome.err;
}

TEST_F(Refusals, FilesThatDoNotFit) {
    writeFile(dir.file("text.conc"), "not a concentration file\n");
    const Outcome text = run({smallDeck, dir.file("text.conc")});
    EXPECT_EQ(text.status, 2);
    EXPECT_NE(text.err.find("text.conc: error: not a concentration file"), std::string::npos) << text.err;

    writeConcentrations(dir.file("four.conc"), {{1e-5f, 0, 0, 0}});
    const Outcome four = run({smallDeck, dir.file("four.conc")});
    EXPECT_EQ(four.status, 2);
    EXPECT_NE(four.err.find("record 1 holds 4 receptors, the deck's POINTS section 5"), std::string::npos) << four.err;

    writeFile(dir.file("empty.conc"), "");
    EXPECT_EQ(run({smallDeck, dir.file("empty.conc")}).status, 2);

    // The hourly file must hold every hour the records need.
    std::string met = readFile(smallMet);
    met.resize(met.find("8536510"));  // nine hours
    writeFile(dir.file("short.met"), met);
    const Outcome shortMet = run({smallDeck, conc, dir.file("short.met")});
    EXPECT_EQ(shortMet.status, 2);
    EXPECT_NE(shortMet.err.find("has 9 hours, the concentration file needs 32"), std::string::npos) << shortMet.err;

    EXPECT_EQ(run({dir.file("missing.deck"), conc}).status, 2);
}

// kobu writes finite values only: a file with any other is damaged.
TEST_F(Refusals, AValueThatIsNotAFiniteNumber) {
    for (const float value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()}) {
        std::vector<std::vector<float>> records(3, std::vector<float>(5, 1e-5f));
        records[2][3] = value;
        writeConcentrations(dir.file("damaged.conc"), records);
        const Outcome outcome = run({smallDeck, dir.file("damaged.conc")});
        EXPECT_EQ(outcome.status, 2) << value;
        const std::string text = std::isnan(value) ? "NaN" : value > 0 ? "+inf" : "-inf";
        EXPECT_EQ(outcome.err, "kobu-results: " + dir.file("damaged.conc") + ": error: record 3, receptor 4: " + text +
                                   " is not a concentration (is the file damaged?)\n");
    }
}

// A file that ends where a record would begin, without the end mark kobu
// writes when it closes the file: the run may have been cut short.
TEST_F(Refusals, AFileWithoutItsEndMarkIsWarnedOf) {
    std::string bytes = readFile(conc);
    ASSERT_EQ(bytes.back(), static_cast<char>(130));
    bytes.pop_back();
    writeFile(dir.file("cut.conc"), bytes);
    const Outcome cut = runResults({smallDeck, dir.file("cut.conc"), smallMet, "--out", dir.file("out"), "--formats",
                                    "csv,html"});
    EXPECT_EQ(cut.status, 0) << cut.err;
    const std::string warning = "kobu-results: " + dir.file("cut.conc") +
                                ": warning: the file ends without its end mark (the byte 130): the run that wrote it "
                                "may have been cut short, and its last records may be missing\n";
    EXPECT_EQ(cut.err, warning);
    EXPECT_NE(readFile(dir.file("out/report.html")).find("the file ends without its end mark"), std::string::npos);
    const Outcome whole = run({smallDeck, conc, smallMet});
    EXPECT_EQ(whole.err, "");
}

TEST_F(Refusals, AMeteorologicalFileThatDoesNotMatchIsNoted) {
    // Records of a steady west wind in class 4 against the hourly file's
    // northerlies (the two hours without a valid direction are in class 4).
    writeConcentrations(dir.file("west.conc"), std::vector<std::vector<float>>(32, std::vector<float>(5, 1e-5f)),
                        {800, 270, 4, 5});
    const Outcome west = run({smallDeck, dir.file("west.conc"), smallMet});
    EXPECT_EQ(west.status, 0);
    EXPECT_NE(west.err.find("warning: the wind direction or stability class of 30 of 32 records (the first: record 1)"),
              std::string::npos)
        << west.err;
    // A line the model could not read, after the hours the records need, is
    // where the model stopped: no error, no note.
    writeFile(dir.file("stopped.met"), readFile(smallMet) + "86  110   abc\n");
    const Outcome stopped = run({smallDeck, conc, dir.file("stopped.met")});
    EXPECT_EQ(stopped.status, 0);
    EXPECT_EQ(stopped.err, "");
}

TEST_F(Refusals, AnOutputThatCannotBeWritten) {
    writeFile(dir.file("a-file"), "");
    const Outcome outcome = runResults({smallDeck, conc, "--out", dir.file("a-file") + "/out", "--formats", "csv"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.err.starts_with("kobu-results: error: cannot take the lock " + dir.file("a-file") +
                                        "/out.lock (Not a directory)"))
        << outcome.err;
    EXPECT_EQ(outcome.err.find("filesystem error"), std::string::npos) << outcome.err;
}

// Standard output that takes nothing (a full disk): the files are made, but
// the list of them is lost, a run-time error.
class RefusingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(Refusals, StandardOutputThatCannotBeWritten) {
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    const std::vector<std::string> arguments{smallDeck, conc, "--out", dir.file("out"), "--formats", "csv"};
    EXPECT_EQ(results::runResults(arguments, out, err), 1);
    EXPECT_EQ(err.str(), "kobu-results: error: cannot write to standard output\n");
    EXPECT_FALSE(readCsv(dir.file("out/top.csv")).rows.empty());
    // The program itself with /dev/full as its standard output; --help too.
    for (const std::vector<std::string>& words : {arguments, std::vector<std::string>{"--help"}}) {
        const int status = testing_support::exitStatusOf(
            testing_support::startProcess(KOBU_RESULTS_PROGRAM, words, {.out = "/dev/full", .err = dir.file("err.txt")}));
        EXPECT_EQ(status, 1) << words.front();
        EXPECT_EQ(readFile(dir.file("err.txt")), "kobu-results: error: cannot write to standard output\n");
    }
}

// Each format alone writes its own files and no other, and standard output
// lists the files at the top of the folder and then the folders of plot
// files and grids, each only when it was written.
TEST(Formats, EachAloneWritesItsOwnFilesAndListsThem) {
    TempDir dir;
    const std::string conc = smallConcentrations(dir);
    struct Case {
        std::string formats;
        std::vector<std::string> files;  // besides the manifest
        std::vector<std::string> listed;
    };
    const std::vector<std::string> maps{"avg1h_rank1", "avg24h_rank1", "daymax1h_rank1", "period"};
    const auto each = [&maps](const std::string& folder, const std::string& extension) {
        std::vector<std::string> names;
        for (const std::string& map : maps) names.push_back(folder + "/" + map + extension);
        return names;
    };
    std::vector<Case> cases{
        {"csv", {"exceedances.csv", "receptors.csv", "top.csv"}, {"receptors.csv", "top.csv", "exceedances.csv"}},
        {"plot", each("plots", ".plt"), {"plots/ (plot files)"}},
        {"gpkg", {"results.gpkg"}, {"results.gpkg"}},
        {"tiff", each("grids", ".tif"), {"grids/ (GeoTIFF grids)"}},
        {"geojson", {"receptors.geojson"}, {"receptors.geojson"}},
        {"html", {"report.html"}, {"report.html"}},
        {"geojson,html,csv",
         {"exceedances.csv", "receptors.csv", "receptors.geojson", "report.html", "top.csv"},
         {"receptors.csv", "top.csv", "exceedances.csv", "receptors.geojson", "report.html"}},
    };
    if (results::netcdfBuilt()) cases.push_back({"netcdf", {"hourly.nc"}, {"hourly.nc"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formats);
        const std::string out = dir.file("out-" + c.formats);
        const Outcome run = runResults({smallDeck, conc, smallMet, "--out", out, "--averages", "1,24", "--ranks", "1",
                                        "--threshold", "50", "--formats", c.formats});
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> files = c.files;
        files.insert(files.begin(), ".manifest");
        std::sort(files.begin(), files.end());
        EXPECT_EQ(filesUnder(out), files);
        std::string listing = "kobu-results: " + std::to_string(c.files.size()) +
                              (c.files.size() == 1 ? " file in " : " files in ") + out + "\n";
        for (const std::string& name : c.listed) listing += "  " + out + "/" + name + "\n";
        EXPECT_EQ(run.out, listing);
    }
    // Several runs: each run's files in its folder, named on a line of its
    // own; the folders of plot files are the runs', not the top's.
    const std::string out = dir.file("runs");
    const Outcome runs = runResults({smallDeck, "--run", conc + "," + smallMet, "--run", conc + "," + smallMet,
                                     "--out", out, "--averages", "1", "--ranks", "1", "--formats", "csv,plot"});
    ASSERT_EQ(runs.status, 0) << runs.err;
    EXPECT_EQ(runs.out, "kobu-results: 10 files in " + out + "\n  " + out + "/run_1_85/ (the files of run_1_85)\n  " +
                            out + "/run_2_85/ (the files of run_2_85)\n");
    EXPECT_EQ(filesUnder(out + "/run_2_85"), (std::vector<std::string>{"plots/avg1h_rank1.plt",
                                                                         "plots/daymax1h_rank1.plt", "plots/period.plt",
                                                                         "receptors.csv", "top.csv"}));
}

TEST_F(Refusals, OneFileIsOneFile) {
    const Outcome one = runResults({smallDeck, conc, "--out", dir.file("one"), "--formats", "geojson"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, "kobu-results: 1 file in " + dir.file("one") + "\n  " + dir.file("one/receptors.geojson") + "\n");
}

// A file written by AVERAGE holds running averages: record k is the mean of
// hours k to k + NHRS - 1 and belongs to the last of them.
TEST_F(Refusals, RunningAveragesNeedTheirWindow) {
    const auto average = testing_support::runWithDeck(post::runPostProcessor, "AVERAGE\n    3    5\nEND\n",
                                                      {conc, dir.file("average3.conc")});
    ASSERT_EQ(average.status, 0);
    const Outcome guessed = runResults({smallDeck, dir.file("average3.conc"), smallMet, "--out", dir.file("plain"),
                                        "--formats", "csv"});
    EXPECT_EQ(guessed.status, 0);
    EXPECT_NE(guessed.err.find("note: the file has 32 hours and the 30 records are matched to the first 30"),
              std::string::npos)
        << guessed.err;
    EXPECT_NE(guessed.err.find("--window 3"), std::string::npos) << guessed.err;

    const Outcome windowed = runResults({smallDeck, dir.file("average3.conc"), smallMet, "--window", "3", "--out",
                                         dir.file("windowed"), "--ranks", "1", "--formats", "csv"});
    ASSERT_EQ(windowed.status, 0) << windowed.err;
    EXPECT_EQ(windowed.err, "");
    const Csv csv = readCsv(dir.file("windowed/receptors.csv"));
    const auto chi = readConcentrations(conc, 5);
    const auto averaged = readConcentrations(dir.file("average3.conc"), 5);
    EXPECT_EQ(csv.header[5], "run3h_rank1_ugm3");
    EXPECT_EQ(std::count(csv.header.begin(), csv.header.end(), "avg3h_rank1_ugm3"), 0);
    // Receptor 1's highest running average and the hour it ends at.
    std::size_t best = 0;
    for (std::size_t k = 1; k < averaged.size(); ++k)
        if (averaged[k][0] > averaged[best][0]) best = k;
    EXPECT_EQ(std::stof(csv.rows[0].at("run3h_rank1_ugm3")), averaged[best][0] * 1.0e6f);
    EXPECT_FLOAT_EQ(averaged[best][0], (chi[best][0] + chi[best + 1][0] + chi[best + 2][0]) / 3.0f);
    const std::string met = readFile(smallMet);
    const std::string endHour = met.substr((best + 2) * (met.find('\n') + 1), 7);  // the hourly file's line best + 3
    const std::string date = csv.rows[0].at("run3h_rank1_date");
    const int hour = std::stoi(endHour.substr(5, 2));
    EXPECT_EQ(std::stoi(date.substr(9, 2)), hour) << date << " against " << endHour;
}

}  // namespace
