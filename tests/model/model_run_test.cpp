// Whole model runs: deck, hourly files, listing and concentration file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "common/concentration_record.hpp"
#include "common/unformatted.hpp"
#include "model/kobu.hpp"
#include "support/golden.hpp"
#include "support/run_program.hpp"

namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

const std::string fixtures = std::string(KOBU_SOURCE_DIR) + "/tests/golden/model/";

struct Record {
    std::int32_t mix, dir, stab, spd;
    std::vector<float> chi;
};

// Reads every record of a concentration file written for `receptors` receptors.
std::vector<Record> readConcentrations(const std::string& path, std::size_t receptors) {
    std::ifstream in(path, std::ios::binary);
    records::UnformattedInput file(in, 9);
    records::ConcentrationRecord record;
    std::vector<Record> result;
    while (records::readConcentrationRecord(file, static_cast<std::int32_t>(receptors), record)) {
        const records::ConcentrationHeader& h = record.header;
        result.push_back(Record{h.mix, h.dir, h.stab, h.spd, {record.values().begin(), record.values().end()}});
    }
    return result;
}

// The records as text, each real with nine significant digits (enough to
// tell any two 32-bit reals apart).
std::string dump(const std::vector<Record>& records) {
    std::string text;
    char line[64];
    for (const Record& r : records) {
        std::snprintf(line, sizeof line, "%5d %3d %d %2d", r.mix, r.dir, r.stab, r.spd);
        text += line;
        for (float c : r.chi) {
            std::snprintf(line, sizeof line, " %.9g", static_cast<double>(c));
            text += line;
        }
        text += "\n";
    }
    return text;
}

testing_support::ProgramResult kobu(const std::string& deck, std::vector<std::string> arguments) {
    return testing_support::runWithDeck(model::runModel, deck, std::move(arguments));
}

// Two stacks, five receptors (downwind, upwind, off the plume axis, on high
// ground, below the base), 32 hours across the end of a year with every kind
// of missing value and a gap in the hours.
TEST(ModelRun, TwoStacksAcrossAYearEnd) {
    TempDir dir;
    const auto result = kobu(readFile(fixtures + "two_stacks.deck"),
                             {fixtures + "two_stacks_met.txt", dir.file("conc.bin")});
    ASSERT_EQ(result.status, 0) << result.output;
    testing_support::expectGoldenText("model/two_stacks_listing.txt", testing_support::transcript(result.output));
    const auto records = readConcentrations(dir.file("conc.bin"), 5);
    testing_support::expectGoldenText("model/two_stacks_concentrations.txt", dump(records));
    ASSERT_EQ(records.size(), 32u);
    // 1616-byte framing check of the whole file: 32 records of 36 bytes.
    EXPECT_EQ(readFile(dir.file("conc.bin")).size(), 1u + 32u * 38u + 1u);
    for (const Record& r : records) {
        EXPECT_EQ(r.chi[1], 0.0f);  // upwind
        EXPECT_EQ(r.chi[2], 0.0f);  // outside every sector
    }
}

// The first hour of that run, worked from the formulas in double precision:
// wind from the north at 10 mph (4.471 m/s), class 4, 600 m mixing height,
// 50 F (283.15 K); receptor DOWN lies 2000 m due south of the source, level
// with the stack base.  Default parameters apart from full reflection.
double handConcentration(double hs, double d, double vs, double ts, double q) {
    const double x = 2000.0, u1 = 10.0 * 0.4471, zi = 600.0, ta = 283.15, p = 0.14;
    const double utop = std::max(1.0, u1 * std::pow(std::min(hs, std::max(200.0 * u1, 10.0)) / 10.0, p));
    const double f = 2.4515 * vs * d * d * (ts - ta) / ts;
    const double xf = 3.5 * std::min(34.0 * std::pow(f, 0.4), 14.0 * std::pow(f, 0.625));
    const double rise = 1.6 * std::pow(f, 0.33333) * std::pow(std::min(x, xf), 0.66667) / utop;
    const double finalRise = 1.6 * std::pow(f, 0.33333) * std::pow(xf, 0.66667) / utop;
    if (zi < hs + finalRise) return 0.0;  // wholly above the lid
    const double buoy = rise / 3.16228;
    const double sy = std::hypot(0.08 * x / std::sqrt(1.0 + 0.0001 * x), buoy);
    const double sz = std::hypot(0.06 * x / std::sqrt(1.0 + 0.0015 * x), buoy);
    (void)sy;  // sector averaging: the factor depends on the sector width only
    const double fh = 1.0 / (2.0 * x * std::tan(22.5 / 114.5916));
    // Images of a plume at he under a lid at zi, for a receptor on the ground.
    const double he = hs + rise;
    const double qq = (sz / zi) * (sz / zi), t = he / zi;
    double v;
    if (qq < 0.6) {
        v = 1.0;
        for (double a : {2.0 * (1.0 - t) / qq, 2.0 * (1.0 + t) / qq, 4.0 * (2.0 - t) / qq, 4.0 * (2.0 + t) / qq})
            if (a < 9.21) v += std::exp(-a);
        v = v * std::exp(-0.5 * t * t / qq) * 0.797885 / sz;
    } else {
        v = (1.0 + 2.0 * std::cos(M_PI * t) * std::exp(-qq * 4.934802)) / zi;
    }
    const double r = v * sz * 2.506628;
    const double fvr = r < 1.0 ? 1.0 / (2.506628 * sz) : v;
    return q * fh * std::min(v, fvr) / utop;
}

TEST(ModelRun, FirstHourAgreesWithTheFormulas) {
    TempDir dir;
    const auto result = kobu(readFile(fixtures + "two_stacks.deck"),
                             {fixtures + "two_stacks_met.txt", dir.file("conc.bin")});
    ASSERT_EQ(result.status, 0);
    const auto records = readConcentrations(dir.file("conc.bin"), 5);
    ASSERT_FALSE(records.empty());
    const double big = handConcentration(120.0, 5.0, 20.0, 420.0, 250.0);
    const double small = handConcentration(40.0, 2.0, 10.0, 380.0, 30.0);
    EXPECT_GT(small, 0.0);
    EXPECT_NEAR(records[0].chi[0], big + small, 2e-5 * (big + small)) << big << " + " << small;
    EXPECT_EQ(records[0].mix, 600);
    EXPECT_EQ(records[0].dir, 360);
    EXPECT_EQ(records[0].stab, 4);
    EXPECT_EQ(records[0].spd, 4);
}

// The detailed listing of every case-hour, with hourly emissions: a missing
// emission value takes the previous good one, a zero rate prints no block.
TEST(ModelRun, DetailedListingWithHourlyEmissions) {
    TempDir dir;
    std::string deck = readFile(fixtures + "two_stacks.deck");
    deck.replace(deck.find("PR022   0.\n"), 11, "PR022   0.\nPR024   1.\nPR025   1.\nPR004   10.     10.     1.\n");
    const std::string met = readFile(fixtures + "two_stacks_met.txt").substr(0, 4 * 39);
    writeFile(dir.file("met.txt"), met);
    writeFile(dir.file("emissions.txt"),
              "85365 1        250.       20.      420.\n"
              "85365 1         30.       10.      380.\n"
              "85365 2         -1.       20.      420.\n"  // missing rate: the STACKS value
              "85365 2          0.       10.      380.\n"  // no emission this hour
              "85365 3        200.       18.      410.\n"
              "85365 3         30.       -5.      380.\n"  // missing velocity: the previous one
              "85365 4        250.       20.      420.\n"
              "85365 4         30.       10.      380.\n");
    const auto result = kobu(deck, {dir.file("met.txt"), dir.file("emissions.txt"), dir.file("conc.bin")});
    ASSERT_EQ(result.status, 0) << result.output;
    testing_support::expectGoldenText("model/detailed_listing.txt", testing_support::transcript(result.output));
    EXPECT_EQ(readConcentrations(dir.file("conc.bin"), 5).size(), 4u);
}

struct EndCase {
    const char* name;
    std::string deckTail;  // replaces the EXECUTE data card and what follows
    std::string met;
    std::string emissions;  // empty: PR024 stays 0
    std::vector<std::string> expectedTail;
    std::size_t records;  // records in the concentration file (0: none written)
};

TEST(ModelRun, FatalPathsAndNormalEndsOfTheHourlyLoop) {
    const std::string good1 = "85 10 1   360.   10.  600.    4.   50.\n";
    const std::string good2 = "85 10 2   360.   10.  600.    4.   50.\n";
    const std::string good3 = "85 10 3   360.   10.  600.    4.   50.\n";
    const std::string e1 = "85 10 1        250.       20.      420.\n85 10 1         30.       10.      380.\n";
    const std::string e2 = "85 10 2        250.       20.      420.\n85 10 2         30.       10.      380.\n";
    // As printed: the first column of each record is its carriage control.
    const std::string fatal = "* FATAL ERROR *";
    const std::vector<EndCase> cases = {
        {"unreadable EXECUTE data card", "        36x.\n", good1, "",
         {"  FORMAT ERROR IN METEOROLOGICAL DATA.  LAST GOOD HOUR WAS  0   0  0", fatal, "",
          "EXECUTION TERMINATED DUE TO FORMAT ERROR IN INPUT DATA.", "Stop - Program terminated."},
         0},
        {"deck ending before the EXECUTE data card", "", good1, "",
         {"  FORMAT ERROR IN METEOROLOGICAL DATA.  LAST GOOD HOUR WAS  0   0  0", fatal, "",
          "EXECUTION TERMINATED DUE TO FORMAT ERROR IN INPUT DATA.", "Stop - Program terminated."},
         0},
        {"unconvertible meteorological field", "        360.   10.  600.    4.   50.\n",
         good1 + good2 + "85 10 3   360.   1O.  600.    4.   50.\n", "",
         {"  FORMAT ERROR IN METEOROLOGICAL DATA.  LAST GOOD HOUR WAS 85  10  2", fatal, "",
          "EXECUTION TERMINATED DUE TO FORMAT ERROR IN INPUT DATA.", "Stop - Program terminated."},
         2},
        {"unconvertible emissions field", "        360.   10.  600.    4.   50.\n", good1 + good2,
         e1 + "85 10 2        2S0.       20.      420.\n",
         {"  FORMAT ERROR IN EMISSIONS DATA.  LAST GOOD HOUR WAS 85  10  1", fatal, "",
          "EXECUTION TERMINATED DUE TO FORMAT ERROR IN INPUT DATA.", "Stop - Program terminated."},
         1},
        {"emissions hour disagreeing at stack 1", "        360.   10.  600.    4.   50.\n", good1 + good2,
         e1 + "85 10 3        250.       20.      420.\n",
         {"  HOUR OF METEOROLOGICAL DATA (85  10  2) DOES NOT AGREE WITH HOUR OF EMISSIONS DATA (85  10  3)",
          fatal, "", "EXECUTION TERMINATED DUE TO TIME DISAGREEMENT BETWEEN METEOROLOGICAL AND EMISSIONS DATA.",
          "Stop - Program terminated."},
         1},
        {"end of the meteorological file", "        360.   10.  600.    4.   50.\n", good1 + good2 + good3, "",
         {"", "Stop - Program terminated."}, 3},
        {"emissions file one stack short", "        360.   10.  600.    4.   50.\n", good1 + good2,
         e1 + "85 10 2        250.       20.      420.\n", {"", "Stop - Program terminated."}, 1},
        {"missing class with an out-of-range class on the card", "        360.   10.  600.    9.   50.\n",
         "85 10 1   360.   10.  600.    0.   50.\n" + good2, "",
         {"  NO VALID VALUE OF STABILITY CLASS FOR YEAR, DAY, HOUR 85  10  1; THE EXECUTE DATA CARD VALUE IS OUT OF "
          "RANGE.",
          fatal, "", "EXECUTION TERMINATED DUE TO MISSING DATA WITHOUT A VALID PREVIOUS VALUE.",
          "Stop - Program terminated."},
         0},
        {"missing direction with an out-of-range direction on the card", "        999.   10.  600.    4.   50.\n",
         "85 10 1   -1.    10.  600.    4.   50.\n", "",
         {"  NO VALID VALUE OF WIND DIRECTION FOR YEAR, DAY, HOUR 85  10  1; THE EXECUTE DATA CARD VALUE IS OUT OF "
          "RANGE.",
          fatal, "", "EXECUTION TERMINATED DUE TO MISSING DATA WITHOUT A VALID PREVIOUS VALUE.",
          "Stop - Program terminated."},
         0},
    };
    std::string base = readFile(fixtures + "two_stacks.deck");
    base.erase(base.find("EXECUTE\n") + 8);
    for (const EndCase& c : cases) {
        TempDir dir;
        std::string deck = base + c.deckTail;
        if (!c.emissions.empty()) deck.replace(deck.find("PR022   0.\n"), 11, "PR022   0.\nPR024   1.\n");
        writeFile(dir.file("met.txt"), c.met);
        writeFile(dir.file("emissions.txt"), c.emissions);
        std::vector<std::string> arguments{dir.file("met.txt")};
        if (!c.emissions.empty()) arguments.push_back(dir.file("emissions.txt"));
        arguments.push_back(dir.file("conc.bin"));
        const auto result = kobu(deck, arguments);
        EXPECT_EQ(result.status, c.expectedTail.size() == 2 ? 0 : 2) << c.name;  // 2: a fatal input error
        const auto all = testing_support::lines(result.output);
        ASSERT_GE(all.size(), c.expectedTail.size()) << c.name;
        const std::vector<std::string> tail(all.end() - static_cast<std::ptrdiff_t>(c.expectedTail.size()), all.end());
        if (c.expectedTail.size() == 2) {
            // A normal end: the driver's final page header comes first.
            EXPECT_NE(all[all.size() - 3].find("PAGE"), std::string::npos) << c.name;
        }
        EXPECT_EQ(tail, c.expectedTail) << c.name;
        if (c.records == 0) {
            EXPECT_FALSE(std::filesystem::exists(dir.file("conc.bin"))) << c.name;
        } else {
            EXPECT_EQ(readConcentrations(dir.file("conc.bin"), 5).size(), c.records) << c.name;
            EXPECT_EQ(static_cast<unsigned char>(readFile(dir.file("conc.bin")).back()), 130) << c.name;
        }
    }
}

// The record length follows the receptor count: 16 bytes without receptors,
// 1616 bytes with 400.
TEST(ModelRun, RecordLengthFollowsTheReceptorCount) {
    for (int receptors : {0, 400}) {
        TempDir dir;
        std::string deck = "STACKS\n      2.50      1.00     100.0SO2\n"
                           "BIG            120.0       5.0      20.0     420.0     250.0\n9999\nPOINTS\n";
        for (int r = 0; r < receptors; ++r) {
            char card[64];
            std::snprintf(card, sizeof card, "R%-3d      %10.2f%10.2f%10.1f\n", r % 1000,
                          2.5 + 0.01 * (r % 20), -1.0 - 0.01 * (r / 20), 100.0);
            deck += card;
        }
        deck = "PARAMETERS\n9999\n" + deck + "9999\nEXECUTE\n        360.   10.  600.    4.   50.\n";
        writeFile(dir.file("met.txt"), "85 10 1   360.   10.  600.    4.   50.\n85 10 2   350.    5.  900.    3.   60.\n");
        const auto result = kobu(deck, {dir.file("met.txt"), dir.file("conc.bin")});
        ASSERT_EQ(result.status, 0) << result.output;
        const std::string bytes = readFile(dir.file("conc.bin"));
        const std::size_t record = 16 + 4 * static_cast<std::size_t>(receptors);
        const std::size_t framed = record + 2 * (record / 128 + (record % 128 ? 1 : 0));
        EXPECT_EQ(bytes.size(), 1 + 2 * framed + 1) << receptors;
        const auto records = readConcentrations(dir.file("conc.bin"), static_cast<std::size_t>(receptors));
        ASSERT_EQ(records.size(), 2u);
        if (receptors == 400) {
            float largest = 0.0f;
            for (float c : records[0].chi) largest = std::max(largest, c);
            EXPECT_GT(largest, 0.0f);
        }
    }
}

}  // namespace
