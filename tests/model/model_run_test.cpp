// Whole model runs: deck, hourly files, listing and concentration file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/concentration_record.hpp"
#include "common/unformatted.hpp"
#include "model/kobu.hpp"
#include "support/diagnostics.hpp"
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
    common::UnformattedInput file(in, 9);
    common::ConcentrationRecord record;
    std::vector<Record> result;
    while (common::readConcentrationRecord(file, static_cast<std::int32_t>(receptors), record)) {
        const common::ConcentrationHeader& h = record.header;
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

// A missing mixing height in the first hour, with a negative one on the
// EXECUTE data card: a neutral hour needs it and stops; a stable hour with
// unlimited stable mixing (PR011 1) does not, and runs with 9999 m.  A later
// hour takes the last good value instead of the card's.
TEST(ModelRun, MissingMixingHeightWithoutAValidPreviousValue) {
    std::string deck = readFile(fixtures + "two_stacks.deck");
    deck.erase(deck.find("EXECUTE\n") + 8);
    deck += "        360.   10.   -1.    4.   50.\n";
    const std::string neutralMissing = "85 10 1   360.   10.   -1.    4.   50.\n";
    const std::string stableMissing = "85 10 1   360.   10.   -1.    5.   50.\n";
    const std::string neutralGood = "85 10 1   360.   10.  600.    4.   50.\n";
    const std::string laterMissing = "85 10 2   360.   10.   -1.    4.   50.\n";
    const std::vector<std::string> stop{
        "  NO VALID VALUE OF MIXING HEIGHT FOR YEAR, DAY, HOUR 85  10  1; THE EXECUTE DATA CARD VALUE IS OUT OF RANGE.",
        "* FATAL ERROR *", "", "EXECUTION TERMINATED DUE TO MISSING DATA WITHOUT A VALID PREVIOUS VALUE.",
        "Stop - Program terminated."};
    struct Case {
        const char* name;
        std::string met;
        bool stops;
        std::vector<std::int32_t> mix;  // MIX of the records written
    };
    const Case cases[] = {
        {"neutral first hour", neutralMissing, true, {}},
        {"stable first hour", stableMissing, false, {9999}},
        {"neutral hour after a good one", neutralGood + laterMissing, false, {600, 600}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.file("met.txt"), c.met);
        const auto result = kobu(deck, {dir.file("met.txt"), dir.file("conc.bin")});
        const auto all = testing_support::lines(result.output);
        ASSERT_GE(all.size(), stop.size()) << c.name;
        const std::vector<std::string> tail(all.end() - static_cast<std::ptrdiff_t>(stop.size()), all.end());
        EXPECT_EQ(tail == stop, c.stops) << c.name;
        EXPECT_EQ(result.output.find("NO VALID VALUE") != std::string::npos, c.stops) << c.name;
        std::vector<std::int32_t> mix;
        if (std::filesystem::exists(dir.file("conc.bin")))
            for (const Record& r : readConcentrations(dir.file("conc.bin"), 5)) mix.push_back(r.mix);
        EXPECT_EQ(mix, c.mix) << c.name;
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


// A site in metres and metres per second (PR001, PR002 and PR003 1) with
// full reflection and the detailed listing: one source at the origin on
// level ground, the stacks given, and one receptor 2000 m due south,
// straight downwind of a north wind, on the ground unless said otherwise.
struct SiteRun {
    std::vector<std::string> listing;
    std::vector<Record> records;  // every receptor of the receptor cards
    std::string errors;           // standard error: warnings and the run summary
};

const std::string sourceAtSeaLevel = "        0.        0.        0.SO2 \n";
const std::string receptorOnTheGround = "S2KM              0.    -2000.        0.2000 M DOWNWIND\n";

SiteRun runSite(const std::string& parameterCards, const std::string& stackCards, const std::vector<std::string>& hours,
                const std::string& receptorCard = receptorOnTheGround,
                const std::string& sourceCard = sourceAtSeaLevel) {
    std::string deck = "PARAMETERS\nPR001   1.\nPR002   1.\nPR003   1.\nPR022   0.\nPR025   1.\n" + parameterCards +
                       "9999\nSTACKS\n" + sourceCard + stackCards +
                       "9999\nPOINTS\n" + receptorCard + "9999\nEXECUTE\n";
    // The first hour's record serves as the EXECUTE data card (its columns
    // 1-8 are skipped).
    deck += hours.front();
    std::string met;
    for (const std::string& hour : hours) met += hour;
    TempDir dir;
    writeFile(dir.file("met.txt"), met);
    const auto result = kobu(deck, {dir.file("met.txt"), dir.file("conc.bin")});
    EXPECT_EQ(result.status, 0) << result.output;
    const auto receptors = static_cast<std::size_t>(std::count(receptorCard.begin(), receptorCard.end(), '\n'));
    SiteRun run{testing_support::lines(result.output), readConcentrations(dir.file("conc.bin"), receptors),
                result.errors};
    EXPECT_EQ(run.records.size(), hours.size());
    return run;
}

// Hour `hour` of day 10 of 1985, wind from the north, 50 F (283.15 K): the
// wind speed, mixing height and class, then the optional fields, as written.
std::string hourRecord(int hour, const char* speed, const char* mixing, const char* stab,
                       const std::vector<const char*>& optional = {}) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "85 10%2d ", hour);
    std::string record = stamp;
    const auto add = [&record](const char* field) { record += std::string(6 - std::strlen(field), ' ') + field; };
    for (const char* field : {"360.", speed, mixing, stab, "50."}) add(field);
    for (const char* field : optional) add(field);
    return record + "\n";
}

// The listing of each case-hour, from its CASE-HOUR line on.
std::vector<std::vector<std::string>> caseHours(const std::vector<std::string>& listing) {
    std::vector<std::vector<std::string>> hours;
    for (const std::string& line : listing) {
        if (line.find("CASE-HOUR #") != std::string::npos) hours.emplace_back();
        if (!hours.empty()) hours.back().push_back(line);
    }
    return hours;
}

// The number printed in the `width` columns after `label` on the first line
// of `hour` that has it.
double printed(const std::vector<std::string>& hour, const std::string& label, std::size_t width) {
    for (const std::string& line : hour) {
        const std::size_t at = line.find(label);
        if (at != std::string::npos) return std::stod(line.substr(at + label.size(), width));
    }
    ADD_FAILURE() << "no " << label;
    return 0.0;
}

bool hasLine(const std::vector<std::string>& hour, const std::string& text) {
    return std::any_of(hour.begin(), hour.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The formulas in double precision for one stack of the site and its
// receptor (2000 m downwind, zr above the stack base), with the rural
// spreads, the default 22.5-degree sector, ALPHA 3.16228 and the default
// path coefficient 0.5 (the plume is never below HCRIT here).
struct Setting {
    int stab = 4;
    double u = 0.0;  // UTOP, m/s
    double zi = 0.0;
    double vptg = 0.0;  // for the stable rise
    double hs = 0.0, d = 0.0, vs = 0.0, ts = 0.0, q = 0.0;
    double zr = 0.0;
    double hcrit = 0.0;
    double dilution = 0.0;  // 0: UTOP
};

struct Reference {
    double flux, finalRise, distanceToFinalRise, rise, lid, hec, factor, chi;
};

Reference reference(const Setting& c) {
    const double x = 2000.0, ta = 283.15, u = c.u;
    Reference r{};
    r.flux = 2.4515 * c.vs * c.d * c.d * (c.ts - ta) / c.ts;
    const double f13 = std::pow(r.flux, 0.33333);
    r.distanceToFinalRise = 3.5 * std::min(34.0 * std::pow(r.flux, 0.4), 14.0 * std::pow(r.flux, 0.625));
    r.finalRise = 1.6 * f13 * std::pow(r.distanceToFinalRise, 0.66667) / u;
    r.rise = 1.6 * f13 * std::pow(std::min(x, r.distanceToFinalRise), 0.66667) / u;
    if (c.stab > 4 && c.vptg > 0.0) {
        const double s = 9.806 * c.vptg / ta;
        const double stable =
            std::min(2.6 * f13 / std::pow(u * s, 0.3333), 5.0 * std::pow(r.flux, 0.25) / std::pow(s, 0.375));
        const double xs = 2.07 * u / std::sqrt(s);
        const double atX = x < xs ? 1.6 * f13 * std::pow(x, 0.6667) / u : stable;
        if (r.rise > atX) {
            r.rise = atX;
            r.distanceToFinalRise = xs;
            r.finalRise = stable;
        }
    }
    const double ambient = c.stab == 3 ? 0.08 * x / std::sqrt(1.0 + 0.0002 * x)
                           : c.stab == 4 ? 0.06 * x / std::sqrt(1.0 + 0.0015 * x)
                                         : 0.03 * x / (1.0 + 0.0003 * x);  // class 5
    const double sz = std::hypot(ambient, r.rise / 3.16228);
    // Heights over the receptor count from HCRIT.
    const double he = c.hs + r.rise, a = he - c.hcrit, b = c.zr - c.hcrit;
    r.hec = c.zr < he ? a - 0.5 * b : 0.5 * a;
    r.lid = c.zr < c.zi ? (c.zi - c.hcrit) - 0.5 * b : 0.5 * (c.zi - c.hcrit);
    const double qq = (sz / r.lid) * (sz / r.lid), t = r.hec / r.lid;
    if (qq < 0.6) {
        double v = 1.0;
        const double a1 = 2.0 * (1.0 - t) / qq;
        if (a1 < 9.21) {
            v += a1 < 0.0512 ? 1.0 - a1 : std::exp(-a1);
            for (double an : {2.0 * (1.0 + t) / qq, 4.0 * (2.0 - t) / qq, 4.0 * (2.0 + t) / qq}) {
                if (an >= 9.21) break;
                v += std::exp(-an);
            }
        }
        r.factor = v * std::exp(-0.5 * t * t / qq) * 0.797885 / sz;
    } else {
        double v = 1.0 + 2.0 * std::cos(M_PI * t) * std::exp(-qq * 4.934802);
        if (qq * 19.73921 < 9.21) v += 2.0 * std::cos(2.0 * M_PI * t) * std::exp(-qq * 19.73921);
        r.factor = v / r.lid;
    }
    // Full reflection: the smaller factor is the conventional one.
    const double fh = 1.0 / (2.0 * x * std::tan(22.5 / 114.5916));
    r.chi = c.zi < c.hs + r.finalRise ? 0.0 : c.q * fh * r.factor / (c.dilution > 0.0 ? c.dilution : u);
    return r;
}

// Columns of the receptor line of a stack's table (its carriage control
// taken off): HEC and the conventional factor.
struct ReceptorColumns {
    double hec, conventionalFactor;
};

ReceptorColumns receptorLine(const std::vector<std::string>& hour) {
    for (const std::string& line : hour)
        if (line.size() == 131 && line.compare(0, 4, "  1 ") == 0)
            return {std::stod(line.substr(33, 8)), std::stod(line.substr(98, 10))};
    ADD_FAILURE() << "no line for receptor 1";
    return {};
}

// The wind at stack top is never below 1 m/s.  Stack LOW (5 m) is below the
// anemometer (10 m); the wind there is 1.005 m/s.  With an hourly profile
// exponent of 0 the speed at the stack top is 1.005 m/s and is kept; with
// 0.1 it is 1.005 x 0.5^0.1 = 0.938 m/s, raised to 1.  (UTOP prints as
// 1.00 in both hours; the rise and the concentration show the difference.)
TEST(ModelRun, WindAtStackTopJustAboveAndBelowItsFloor) {
    const SiteRun run = runSite("PR021   1.\n", "LOW              5.0       1.0       5.0     400.0     100.0\n",
                                {hourRecord(1, "1.005", "5000.", "4.", {"", "", "", "", "", "0."}),
                                 hourRecord(2, "1.005", "5000.", "4.", {"", "", "", "", "", ".1"})});
    const auto hours = caseHours(run.listing);
    ASSERT_EQ(hours.size(), 2u);
    ASSERT_EQ(run.records.size(), 2u);
    const double utop[] = {1.005, 1.0};
    for (std::size_t h = 0; h < 2; ++h) {
        SCOPED_TRACE("hour " + std::to_string(h + 1));
        const Reference expected =
            reference({.stab = 4, .u = utop[h], .zi = 5000, .hs = 5, .d = 1, .vs = 5, .ts = 400, .q = 100});
        EXPECT_EQ(printed(hours[h], "UTOP = ", 5), 1.0);
        EXPECT_NEAR(printed(hours[h], "FINAL RISE = ", 7), expected.finalRise, 0.006);
        EXPECT_NEAR(run.records[h].chi[0], expected.chi, 2e-5 * expected.chi);
    }
    // 55.52 m against 55.80 m.
    EXPECT_GT(printed(hours[1], "FINAL RISE = ", 7) - printed(hours[0], "FINAL RISE = ", 7), 0.2);
}

// The speed that dilutes the plume with PR004's option 2: the level-2 wind
// carried to the plume's height, here capped at the profile's ceiling for
// level 2, which is anemometer #2 itself (40 m; a tenth of the 300 m mixing
// height is less), so it is the level-2 wind as read.  0.5 m/s is raised
// to 1 in the listing and in the concentration; 1.01 m/s is kept.
TEST(ModelRun, DilutionSpeedJustAboveAndBelowItsFloor) {
    const SiteRun run = runSite("PR004        10.     40.      2.\n",
                                "DIL             40.0       1.0       5.0     400.0     100.0\n",
                                {hourRecord(1, "4.", "300.", "3.", {"", "", "", "", "", "", ".5"}),
                                 hourRecord(2, "4.", "300.", "3.", {"", "", "", "", "", "", "1.01"})});
    const auto hours = caseHours(run.listing);
    ASSERT_EQ(hours.size(), 2u);
    ASSERT_EQ(run.records.size(), 2u);
    EXPECT_TRUE(hasLine(hours[0], "DILUTION SPEED (AT FINAL RISE PLUME HEIGHT) =  1.00 M/SEC"));
    EXPECT_TRUE(hasLine(hours[1], "DILUTION SPEED (AT FINAL RISE PLUME HEIGHT) =  1.01 M/SEC"));
    // The rise takes the level-1 wind at the stack top: 4 (30 / 10)^0.12,
    // the stack top being limited to a tenth of the mixing height.
    const double utop = 4.0 * std::pow(3.0, 0.12);
    const double dilution[] = {1.0, 1.01};
    for (std::size_t h = 0; h < 2; ++h) {
        const Reference expected = reference(
            {.stab = 3, .u = utop, .zi = 300, .hs = 40, .d = 1, .vs = 5, .ts = 400, .q = 100, .dilution = dilution[h]});
        EXPECT_NEAR(run.records[h].chi[0], expected.chi, 2e-5 * expected.chi) << "hour " << h + 1;
    }
}

// Hourly gradients for the rise (PR018 1): a neutral hour ignores the
// gradient of its record, a stable one uses it (here the windy-air stable
// rise, 87 m against 155 m).  Hours: class 4 with 0.02 and with 0 K/m, class
// 5 with 0 and with 0.02 K/m.
TEST(ModelRun, OnlyAStableHourTakesTheGradientForTheRise) {
    const SiteRun run = runSite("PR018   1.\n", "HOT             50.0       3.0      15.0     420.0     100.0\n",
                                {hourRecord(1, "3.", "5000.", "4.", {"", "", ".02"}),
                                 hourRecord(2, "3.", "5000.", "4.", {"", "", "0."}),
                                 hourRecord(3, "3.", "5000.", "5.", {"", "", "0."}),
                                 hourRecord(4, "3.", "5000.", "5.", {"", "", ".02"})});
    const auto hours = caseHours(run.listing);
    ASSERT_EQ(hours.size(), 4u);
    ASSERT_EQ(run.records.size(), 4u);
    // UTOP: 3 (50 / 10)^p with the class's default exponent.
    const double neutralWind = 3.0 * std::pow(5.0, 0.14), stableWind = 3.0 * std::pow(5.0, 0.2);
    const Setting hot{.hs = 50, .d = 3, .vs = 15, .ts = 420, .q = 100};
    const auto hour = [&hot](int stab, double u, double zi, double vptg) {
        Setting c = hot;
        c.stab = stab;
        c.u = u;
        c.zi = zi;
        c.vptg = vptg;
        return reference(c);
    };
    const Reference expected[] = {hour(4, neutralWind, 5000, 0), hour(4, neutralWind, 5000, 0),
                                  hour(5, stableWind, 9999, 0), hour(5, stableWind, 9999, 0.02)};
    for (std::size_t h = 0; h < 4; ++h) {
        SCOPED_TRACE("hour " + std::to_string(h + 1));
        EXPECT_NEAR(printed(hours[h], "FINAL RISE = ", 7), expected[h].finalRise, 0.006);
        EXPECT_NEAR(printed(hours[h], "DISTANCE TO FINAL RISE = ", 8), expected[h].distanceToFinalRise, 0.006);
        EXPECT_NEAR(run.records[h].chi[0], expected[h].chi, 2e-5 * expected[h].chi);
    }
    EXPECT_EQ(run.records[0].chi, run.records[1].chi);
}

// PR011 0: a stable hour keeps its observed mixing height, 100 m, here
// below the receptor, which stands 150 m above the stack base.  The base is
// 50 m above sea level and there is no TERRAIN section, so the terrain
// height is -50 m and HCRIT = -50 - UTOP / sqrt(N2), with N2 = 9.806 / Ta x
// 0.02 (PR014's default for class 5): about -144.7 m.  Over a receptor at or
// above the mixing height the lid is C x (zi - HCRIT), about 0.5 x 244.7 m,
// and the plume C x (HE - HCRIT).  The stack (30 m) rises 22.4 m by the
// neutral rise, which is below the stable one.
TEST(ModelRun, StableHourWithItsMixingHeightBelowTheReceptor) {
    const SiteRun run = runSite("PR011   0.\n", "LOW             30.0       1.0       5.0     400.0     100.0\n",
                                {hourRecord(1, "2.", "100.", "5.")},
                                "S150              0.    -2000.      200.150 M UP, 2000 M DOWNWIND\n",
                                "        0.        0.       50.SO2 \n");
    const auto hours = caseHours(run.listing);
    ASSERT_EQ(hours.size(), 1u);
    ASSERT_EQ(run.records.size(), 1u);
    EXPECT_EQ(run.records[0].mix, 100);
    // UTOP: 2 (30 / 10)^0.2.
    const double utop = 2.0 * std::pow(3.0, 0.2);
    const double hcrit = -50.0 - utop / std::sqrt(9.806 / 283.15 * 0.02);
    const Reference expected = reference({.stab = 5, .u = utop, .zi = 100, .vptg = 0.02, .hs = 30, .d = 1, .vs = 5,
                                          .ts = 400, .q = 100, .zr = 150, .hcrit = hcrit});
    EXPECT_NEAR(printed(hours[0], "HCRIT = ", 8), hcrit, 0.006);
    const ReceptorColumns line = receptorLine(hours[0]);
    EXPECT_NEAR(line.hec, 0.5 * (30.0 + expected.rise - hcrit), 0.006);
    EXPECT_NEAR(line.conventionalFactor, expected.factor, 1e-5 * expected.factor);
    EXPECT_NEAR(run.records[0].chi[0], expected.chi, 2e-5 * expected.chi);
    EXPECT_GT(expected.chi, 0.0);
}

// A stack with neither buoyancy nor momentum (no exit velocity, its gas at
// the air's temperature) has no flux and no rise.  Over a lid below its top
// the whole plume is above the lid: the stack is abandoned, its block alone
// printed with PEN. FRAC. 1.00, and nothing reaches the ground.  Under a lid
// above its top the same stack reaches the receptor.
TEST(ModelRun, AStackWithoutRiseAboveTheLidGivesNothing) {
    const SiteRun run = runSite("", "COLD           100.0       2.0        .0     283.2     100.0\n",
                                {hourRecord(1, "5.", "50.", "4."), hourRecord(2, "5.", "150.", "4.")});
    const auto hours = caseHours(run.listing);
    ASSERT_EQ(hours.size(), 2u);
    ASSERT_EQ(run.records.size(), 2u);
    EXPECT_EQ(printed(hours[0], "FLUX = ", 9), 0.0);
    EXPECT_EQ(printed(hours[0], "FINAL RISE = ", 7), 0.0);
    EXPECT_EQ(printed(hours[0], "PEN. FRAC. = ", 4), 1.0);
    EXPECT_FALSE(hasLine(hours[0], "REC   X     Y    BASE"));
    EXPECT_EQ(run.records[0].chi[0], 0.0f);
    EXPECT_EQ(printed(hours[1], "PEN. FRAC. = ", 4), 0.0);
    EXPECT_TRUE(hasLine(hours[1], "REC   X     Y    BASE"));
    EXPECT_GT(run.records[1].chi[0], 0.0f);
}

// A negative exit velocity gives a negative flux, and with partial
// penetration (PR009 1) a negative penetration parameter, outside the
// domain of both roots of the cubic.  The fraction stays a number: no rise,
// so nothing of the plume is above the lid, and the receptor gets the
// plume's concentration.
TEST(ModelRun, ANegativeExitVelocityWithPartialPenetrationKeepsTheFractionANumber) {
    const SiteRun run = runSite("PR009         1.    .006\n",
                                "DOWN            50.0       2.0      -5.0     400.0     100.0\n",
                                {hourRecord(1, "5.", "500.", "4.")});
    const auto hours = caseHours(run.listing);
    ASSERT_EQ(hours.size(), 1u);
    ASSERT_EQ(run.records.size(), 1u);
    EXPECT_LT(printed(hours[0], "FLUX = ", 9), 0.0);
    ASSERT_FALSE(hasLine(hours[0], "****"));
    EXPECT_EQ(printed(hours[0], "PEN. FRAC. = ", 4), 0.0);
    EXPECT_TRUE(std::isfinite(run.records[0].chi[0]));
    EXPECT_GT(run.records[0].chi[0], 0.0f);
}

// The downwind distance is never below 10 m.  Receptors 10.5 m, 10 m and
// 9.5 m south of the source under a north wind, below a plume that does
// not rise (a 1 m stack without exit velocity): the one inside 10 m gets
// the concentration at 10 m, bit for bit, the one beyond it less.  At 10 m
// in class 1: SIGMA-Z 0.2 x 10 m, the 22.5-degree sector 2 x 10 tan(22.5 /
// 114.5916) m wide, UTOP 5 x (1 / 10)^0.09 m/s (the stack top taken at 1 m).
TEST(ModelRun, ReceptorsAtAndInsideTheLeastDownwindDistance) {
    const SiteRun run = runSite("", "LOW              1.0        .5        .0     283.2     100.0\n",
                                {hourRecord(1, "5.", "5000.", "1.")},
                                "R105              0.     -10.5        0.10.5 M DOWNWIND\n"
                                "R100              0.     -10.0        0.10 M DOWNWIND\n"
                                "R095              0.      -9.5        0.9.5 M DOWNWIND\n");
    ASSERT_EQ(run.records.size(), 1u);
    const std::vector<float>& chi = run.records[0].chi;
    ASSERT_EQ(chi.size(), 3u);
    EXPECT_EQ(chi[2], chi[1]);
    EXPECT_LT(chi[0], chi[1]);
    EXPECT_GT(chi[0], 0.0f);
    const double sz = 0.2 * 10.0, u = 5.0 * std::pow(0.1, 0.09);
    const double fh = 1.0 / (2.0 * 10.0 * std::tan(22.5 / 114.5916));
    const double v = 0.797885 / sz * std::exp(-0.5 / (sz * sz));
    EXPECT_NEAR(chi[1], 100.0 * fh * v / u, 2e-5 * 100.0 * fh * v / u);
}

// The hourly gradient for HCRIT (PR019 1) is used up to 8.99 K/m; 9.0 is
// missing and the previous good value stands in.  A stable hour over a
// site without TERRAIN, its base 50 m up: HCRIT = -50 - UTOP / sqrt(N2),
// N2 = 9.806 / Ta x gradient.  Hours with 0.05, 8.99, 0.03 and 9.0 K/m.
TEST(ModelRun, TheHourlyGradientForHcritAtTheEdgeOfItsRange) {
    const SiteRun run = runSite("PR019   1.\n", "LOW             30.0       1.0       5.0     400.0     100.0\n",
                                {hourRecord(1, "2.", "100.", "5.", {"", "", "", ".05"}),
                                 hourRecord(2, "2.", "100.", "5.", {"", "", "", "8.99"}),
                                 hourRecord(3, "2.", "100.", "5.", {"", "", "", ".03"}),
                                 hourRecord(4, "2.", "100.", "5.", {"", "", "", "9.0"})},
                                receptorOnTheGround, "        0.        0.       50.SO2 \n");
    const auto hours = caseHours(run.listing);
    ASSERT_EQ(hours.size(), 4u);
    const double utop = 2.0 * std::pow(3.0, 0.2);
    const double gradientTaken[] = {0.05, 8.99, 0.03, 0.03};
    for (std::size_t h = 0; h < 4; ++h) {
        const double hcrit = -50.0 - utop / std::sqrt(9.806 / 283.15 * gradientTaken[h]);
        EXPECT_NEAR(printed(hours[h], "HCRIT = ", 8), hcrit, 0.006) << "hour " << h + 1;
    }
    EXPECT_EQ(testing_support::summaryValue(run.errors, "missing optional values"), "1") << run.errors;
}

}  // namespace
