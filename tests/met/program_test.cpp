// kobu-met as a user runs it: options, statuses, diagnostics, the summary,
// and outputs that a failed run leaves alone.
#include "met/kobu_met.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "met_fixture.hpp"

namespace {

struct Result {
    int status = 0;
    std::string out;
    std::string err;
};

// Calls the program's entry in this process, without a program name in front of the arguments, and
// keeps both streams apart so that a test can tell output from diagnostics.
Result run(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    Result result;
    result.status = met::runMet(arguments, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

const std::string csvHeader = "time,wind_from_deg,wind_speed_ms,temperature_c,cloud_tenths,ceiling_m\n";

TEST(Program, VersionHelpAndUsageErrors) {
    EXPECT_EQ(run({"--version"}).out, "kobu-met 3.2\n");
    const Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--day-records"), std::string::npos);
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // The test never creates in.csv, so these messages have to come from checking the arguments
    // and not from reading the input. The text nan has a case of its own because number parsers
    // commonly accept it as a value.
    const Case cases[] = {
        {{"in.csv", "--mixing-height", "500"}, "--day-records OUT or --hourly OUT"},
        {{"in.csv", "--mixing-height", "500", "--hourly", "a", "--day-records", "b"}, "excludes"},
        {{"in.csv", "--mixing", "m.csv", "--mixing-height", "500", "--hourly", "a"}, "excludes"},
        {{"in.csv", "--no-randomize", "--randomize", "3", "--hourly", "a"}, "excludes"},
        {{"in.csv", "--station", "36.1,-79.9", "--hourly", "a"}, "not LAT,LON,UTC_OFFSET"},
        {{"in.csv", "--format", "grib", "--hourly", "a"}, "grib"},
        {{"in.csv", "--mixing-height", "nan", "--hourly", "a"}, "not a number of metres"},
        {{"--hourly", "a"}, "INPUT"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.arguments);
        // Status 2 stands for a fault in what the user supplied, whether arguments or input files;
        // a failure to write gives 1.
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_TRUE(r.err.starts_with("kobu-met: error: ")) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// The output file exists before the first run, and its old text is read back after each failure.
// The order matters: the run that succeeds comes after both failures, because it replaces the text
// they are checked against.
TEST(Program, AFailedRunLeavesTheEarlierOutput) {
    met_testing::Files files;
    const std::string out = files.write("hourly.met", "an earlier good output\n");
    const std::string bad = files.write("bad.csv", csvHeader + "1988-01-01T01:00,200,3,5,0,unlimited\n"
                                                              "1988-01-01T02:00,200,3,5,11,unlimited\n");
    const Result failed = run({bad, "--station", "36.1,-79.95,-5", "--mixing-height", "500", "--hourly", out});
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.err, "kobu-met: " + bad + ":3: error: cloud_tenths 11 is outside its physical range 0 to 10\n");
    EXPECT_EQ(testing_support::readFile(out), "an earlier good output\n");
    // No page and no temporary file is left in the folder; only the lock.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(files.dir().path()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared. The comparison is exact: any further file left in the folder fails the test.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bad.csv", "hourly.met"}));

    // A mixing file without a date the observations need.
    const std::string good = files.write("good.csv", csvHeader + "1988-01-01T01:00,200,3,5,0,unlimited\n");
    // The file itself is well formed, but its one date is the day after the observation. The
    // diagnostic must therefore name the mixing file, not the input.
    const std::string mixing = files.write("mix.csv", "date,morning_m,afternoon_m\n1988-01-02,300,1200\n");
    const Result noDate = run({good, "--station", "36.1,-79.95,-5", "--mixing", mixing, "--hourly", out});
    EXPECT_EQ(noDate.status, 2);
    EXPECT_TRUE(noDate.err.starts_with("kobu-met: " + mixing + ": error: no mixing heights for 1988-01-01"))
        << noDate.err;
    EXPECT_EQ(testing_support::readFile(out), "an earlier good output\n");

    const Result done = run({good, "--station", "36.1,-79.95,-5", "--mixing-height", "500", "--hourly", out});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(testing_support::readFile(out).substr(0, 7), "88  1 1");
    // The page beside it.
    EXPECT_TRUE(testing_support::readFile(out + ".html").starts_with("<!DOCTYPE html>"));

    // An output that cannot be written (its folder is a file) is a run-time error.
    const Result unwritable =
        run({good, "--station", "36.1,-79.95,-5", "--mixing-height", "500", "--hourly", good + "/x.met"});
    // A regular file stands where the folder should be, so creating the output fails whatever
    // permissions the test runs with. The input was good, hence 1 and not 2.
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_TRUE(unwritable.err.starts_with("kobu-met: error: ")) << unwritable.err;
}

// No station is given on the command line, so the position in the summary must come from the
// header of the input file. The 8760 hours are 365 full days of 24, which agrees with the days
// written.
TEST(Program, ASummaryOnStandardError) {
    met_testing::Files files;
    const Result r = run({met_testing::dataDir + "723170TYA.CSV", "--mixing-height", "900", "--day-records",
                          files.path("gso.bin")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each piece is looked for on its own, so the order of the lines is not tested, but the
    // spacing within them is. The wall time is matched without its value, which changes from run
    // to run.
    for (const char* line : {"kobu-met: run summary\n", "station:                     36.100 N, 79.950 W, UTC-5\n",
                             "hours read:                  8760\n", "days written:                365\n",
                             "calms:                       1050\n", "missing stability class:     0\n",
                             "wall time:                   "})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
}

}  // namespace
