/*
 * Runs the make-weather command within the test process, with string streams for its output, and
 * checks its exit status, its messages and the file it leaves. Status 0 means the file was written
 * or help was asked for, 2 a fault in the arguments, and 1 a fault in opening or writing the
 * output. File sizes are checked against a formula, and one file is compared byte for byte with
 * what the generator writes when called directly.
 */
#include "pre/make_weather.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pre/weather_generator.hpp"
#include "pre_fixture.hpp"

namespace {

using testing_support::readFile;
using testing_support::TempDir;

struct Outcome {
    int status = 0;
    std::string out, err;
};

Outcome makeWeather(std::vector<std::string> arguments) {
    std::ostringstream out, err;
    Outcome outcome;
    outcome.status = pre::runMakeWeather(arguments, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// A start byte, the 16-byte header framed in 18, each 684-byte day framed in 696, and an end byte:
// two days give 1 + 18 + 1392 + 1 = 1412.
std::size_t fileBytes(std::size_t days) { return 1 + 18 + days * 696 + 1; }

TEST(MakeWeather, WritesAWholeYearByDefault) {
    TempDir dir;
    const auto plain = makeWeather({dir.file("a.bin")});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, "make-weather: wrote 365 day records to " + dir.file("a.bin") +
                             " (year 89, from day 1, seed 1)\n");
    EXPECT_EQ(readFile(dir.file("a.bin")).size(), fileBytes(365));

    // Options may stand before or after the output name, with the value as the next argument or
    // after an equals sign. Without --days the length follows the year, so 88 gives 366 records.
    const auto leap = makeWeather({"--year", "88", dir.file("b.bin"), "--seed=3"});
    EXPECT_EQ(leap.status, 0) << leap.err;
    EXPECT_EQ(readFile(dir.file("b.bin")).size(), fileBytes(366));

    // Two days from day 365 of a 365-day year: the run goes on past the year's end and is not cut
    // short.
    const auto shortRun = makeWeather({dir.file("c.bin"), "--days", "2", "--start-day", "365", "--year", "89"});
    EXPECT_EQ(shortRun.status, 0) << shortRun.err;
    EXPECT_EQ(readFile(dir.file("c.bin")).size(), fileBytes(2));

    // The options reach the generator: the same settings give the same bytes.
    pre::WeatherSettings settings;
    // The seed is left alone on both sides, so equal bytes also need the command and
    // WeatherSettings to share a default.
    settings.year = 89;
    settings.startDay = 365;
    settings.days = 2;
    pre::writeWeatherFile(dir.file("d.bin"), settings);
    EXPECT_EQ(readFile(dir.file("c.bin")), readFile(dir.file("d.bin")));

    EXPECT_EQ(makeWeather({dir.file("e.bin"), "--days", "0"}).status, 0);
    EXPECT_EQ(readFile(dir.file("e.bin")).size(), fileBytes(0));
}

TEST(MakeWeather, HelpAndBadArguments) {
    const auto help = makeWeather({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: make-weather OUTPUT [--year YY] [--days N] [--seed S] [--start-day D]\n", 0),
              0u);
    EXPECT_EQ(help.err, "");

    TempDir dir;
    const std::string out = dir.file("w.bin");
    struct Case {
        std::vector<std::string> arguments;
        std::string problem;
    };
    // A missing value and an empty one are different faults. Day 366 is inside the general range
    // of 1 to 366 and is refused only because the default year 89 has 365 days.
    const std::vector<Case> cases{
        {{}, "no output file given"},
        {{"--days", "3"}, "no output file given"},
        {{out, "other.bin"}, "more than one output file given (other.bin)"},
        {{out, "--days"}, "--days needs a value"},
        {{out, "--weeks", "3"}, "unknown option --weeks"},
        {{out, "-y", "3"}, "unknown option -y"},
        {{out, "--year", "100"}, "--year must be a whole number from 0 to 99, not \"100\""},
        {{out, "--year", "-1"}, "--year must be a whole number from 0 to 99, not \"-1\""},
        {{out, "--year=8x"}, "--year must be a whole number from 0 to 99, not \"8x\""},
        {{out, "--days", "100000"}, "--days must be a whole number from 0 to 99999, not \"100000\""},
        {{out, "--days", ""}, "--days must be a whole number from 0 to 99999, not \"\""},
        {{out, "--start-day", "0"}, "--start-day must be a whole number from 1 to 366, not \"0\""},
        {{out, "--start-day", "366"}, "--start-day 366 is beyond the last day of year 89"},
        {{out, "--seed", "-1"}, "--seed must be a whole number from 0 to 18446744073709551615, not \"-1\""},
        {{out, "--seed", "18446744073709551616"},
         "--seed must be a whole number from 0 to 18446744073709551615, not \"18446744073709551616\""},
    };
    for (const Case& c : cases) {
        const auto bad = makeWeather(c.arguments);
        EXPECT_EQ(bad.status, 2) << c.problem;
        EXPECT_EQ(bad.out, "") << c.problem;
        EXPECT_EQ(bad.err.rfind("make-weather: " + c.problem + "\n\nusage: make-weather OUTPUT", 0), 0u)
            << bad.err;
    }
    // A refused command must not create its output, so the arguments have to be checked before the
    // file is opened.
    EXPECT_FALSE(std::filesystem::exists(out));
    // A start day of 366 is fine in a leap year.
    EXPECT_EQ(makeWeather({out, "--year", "0", "--start-day", "366", "--days", "1"}).status, 0);
}

TEST(MakeWeather, UnwritableOutputIsStatusOne) {
    TempDir dir;
    const auto missingDirectory = makeWeather({dir.file("no/such/w.bin")});
    EXPECT_EQ(missingDirectory.status, 1);
    EXPECT_EQ(missingDirectory.err, "make-weather: cannot open " + dir.file("no/such/w.bin") + " for writing\n");
    // /dev/full can be opened but refuses the data, which reaches the write error rather than the
    // open error.
    if (std::filesystem::exists("/dev/full")) {
        const auto full = makeWeather({"/dev/full"});
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, "make-weather: write error on /dev/full\n");
    }
}

}  // namespace
