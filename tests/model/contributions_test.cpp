// Each stack's contribution in chosen case-hours, against whole kobu runs of
// the same deck and files: summed in stack order the contributions are the
// concentration file's values bit for bit, a group of stacks is the run of a
// deck holding only that group, and every error is kobu's own.
#include "model/contributions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "common/concentration_record.hpp"
#include "common/unformatted.hpp"
#include "model/evaluation.hpp"
#include "model/kobu.hpp"
#include "model/site.hpp"
#include "support/run_program.hpp"

namespace {

using model::ContributionsError;
using model::StackContributions;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

const std::string source = std::string(KOBU_SOURCE_DIR);
// The golden run's 32 hours across a year's end, with every kind of missing
// value and a gap.
const std::string flatMet = readFile(source + "/tests/golden/model/two_stacks_met.txt");

// The cards of `text` but those that begin with one of `codes`.
std::string withoutCards(const std::string& text, const std::vector<std::string>& codes) {
    std::istringstream in(text);
    std::string out;
    std::string line;
    while (std::getline(in, line)) {
        bool dropped = false;
        for (const std::string& code : codes) dropped = dropped || line.rfind(code + " ", 0) == 0;
        if (!dropped) out += line + "\n";
    }
    return out;
}

// Flat ground, full reflection: the two stacks and five receptors of the
// model's golden run with a third stack between them.
std::string flatDeck(const std::string& options) {
    std::string deck = readFile(source + "/tests/golden/model/two_stacks.deck");
    deck.replace(deck.find("PR022   0.\n"), 11, "PR022   0.\n" + options);
    deck.replace(deck.find("SMAL "), 0, "MID             80.0       3.0      15.0     400.0     100.0\n");
    return deck;
}

// The bundled example's hills and partial reflection, with its first three
// stacks.
std::string terrainDeck() { return withoutCards(readFile(source + "/examples/kobu.deck"), {"AUX"}); }

// 40 hours of day 1 and 2 of 1986 with the wind turning through every
// direction, every stability class, and every required value missing in
// some hour (substituted by the previous good one).
std::string turningWeather() {
    std::string text;
    char line[96];
    for (int h = 0; h < 40; ++h) {
        double direction = std::fmod(300.0 + 23.0 * h, 360.0);
        double speed = 3.0 + (h * 7) % 11;
        double mixing = 300.0 + 90.0 * (h % 9);
        int stability = 1 + (h * 5) % 6;
        double temperature = 40.0 + (h % 13);
        if (h == 6) direction = 999.0;
        if (h == 11) speed = -1.0;
        if (h == 17) mixing = -1.0;
        if (h == 23) stability = 9;
        if (h == 29) temperature = -999.0;
        std::snprintf(line, sizeof line, "86%3d%2d %5.0f.%5.0f.%5.0f.%5d.%5.0f.\n", 1 + h / 24, 1 + h % 24,
                      direction, speed, mixing, stability, temperature);
        text += line;
    }
    return text;
}

// An hourly emissions file over the stamps of `met` for the stacks of
// `stacks` (numbers of the three stacks of the flat deck, from 1), with
// missing values and an hour without emission.
std::string hourlyEmissions(const std::string& met, const std::vector<int>& stacks) {
    static const float rate[] = {250.0f, 100.0f, 30.0f};
    static const float velocity[] = {20.0f, 15.0f, 10.0f};
    static const float temperature[] = {420.0f, 400.0f, 380.0f};
    std::istringstream in(met);
    std::string record;
    std::string text;
    char line[96];
    for (int h = 0; std::getline(in, record); ++h) {
        for (const int s : stacks) {
            const auto k = static_cast<std::size_t>(s - 1);
            float q = rate[k] * (1.0f + 0.1f * static_cast<float>((h + s) % 5));
            float v = velocity[k];
            float t = temperature[k];
            if (h == 3 && s == 1) q = -1.0f;   // the previous good rate
            if (h == 9 && s == 3) v = -5.0f;   // the previous good velocity
            if (h == 14 && s == 2) t = -1.0f;  // the previous good temperature
            if (h == 20 && s == 2) q = 0.0f;   // no emission
            std::snprintf(line, sizeof line, "%s   %10.2f%10.2f%10.2f\n", record.substr(0, 7).c_str(),
                          static_cast<double>(q), static_cast<double>(v), static_cast<double>(t));
            text += line;
        }
    }
    return text;
}

// A run's inputs on disk and what kobu made of them; no meteorological
// file is written when `met` is empty.
struct KobuRun {
    std::string deck;
    model::HourlyFiles files;
    int status = 0;
    std::string errors;                   // kobu's standard error
    std::vector<std::vector<float>> chi;  // the concentration file, a record a case-hour
    std::int32_t receptors = 0;
};

KobuRun kobuRun(const TempDir& dir, const std::string& name, const std::string& deck, const std::string& met,
            const std::string& emissions = {}) {
    KobuRun run;
    run.deck = deck;
    run.files.meteorological = dir.file(name + "-met.txt");
    if (!met.empty()) writeFile(run.files.meteorological, met);
    std::vector<std::string> arguments{run.files.meteorological};
    if (!emissions.empty()) {
        run.files.emissions = dir.file(name + "-emissions.txt");
        writeFile(run.files.emissions, emissions);
        arguments.push_back(run.files.emissions);
    }
    const std::string conc = dir.file(name + ".conc");
    arguments.push_back(conc);
    const auto result = testing_support::runWithDeck(model::runModel, deck, arguments, "kobu");
    run.status = result.status;
    run.errors = result.errors;
    std::ifstream in(conc, std::ios::binary);
    std::istringstream deckIn(deck);
    std::ostringstream listing;
    const model::SiteLoad site = model::loadSite(deckIn, listing);
    if (!in || !std::holds_alternative<model::Site>(site)) return run;
    run.receptors = std::get<model::Site>(site).receptors.receptorCount;
    common::UnformattedInput file(in, 9);
    common::ConcentrationRecord record;
    while (common::readConcentrationRecord(file, run.receptors, record))
        run.chi.emplace_back(record.values().begin(), record.values().end());
    return run;
}

model::ContributionsResult contributionsOf(const KobuRun& run, const std::vector<std::int32_t>& hours) {
    std::istringstream deck(run.deck);
    return model::stackContributions(deck, "<stdin>", run.files, hours);
}

const StackContributions& valuesOf(const model::ContributionsResult& result) {
    if (const auto* error = std::get_if<ContributionsError>(&result)) ADD_FAILURE() << error->diagnostic("test");
    static const StackContributions none;
    return std::holds_alternative<StackContributions>(result) ? std::get<StackContributions>(result) : none;
}

std::vector<std::int32_t> hoursUpTo(std::size_t count) {
    std::vector<std::int32_t> hours(count);
    std::iota(hours.begin(), hours.end(), 1);
    return hours;
}

struct RunCase {
    const char* name;
    std::string deck;
    std::string met;
    bool hourlyEmissions;
    std::vector<std::string> codes;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class EveryHour : public testing::TestWithParam<RunCase> {};

// Every hour of the run: the stacks' values summed in stack order are the
// concentration file's, bit for bit, and each stack gives something.
TEST_P(EveryHour, SumsInStackOrderToTheConcentrationFile) {
    const RunCase& c = GetParam();
    TempDir dir;
    const KobuRun run = kobuRun(dir, "run", c.deck, c.met, c.hourlyEmissions ? hourlyEmissions(c.met, {1, 2, 3}) : "");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_GT(run.chi.size(), 30u);
    const model::ContributionsResult result = contributionsOf(run, hoursUpTo(run.chi.size()));
    const StackContributions& values = valuesOf(result);
    ASSERT_EQ(values.hourCount(), run.chi.size());
    EXPECT_EQ(values.stackCodes, c.codes);
    ASSERT_EQ(values.stackCount, 3);
    ASSERT_EQ(values.receptorCount, run.receptors);
    std::vector<int> hoursGiven(3, 0);
    int shared = 0;  // receptor-hours that two stacks or more reach
    for (std::size_t k = 0; k < values.hourCount(); ++k) {
        EXPECT_EQ(values.caseHours[k], static_cast<std::int32_t>(k + 1));
        for (std::int32_t r = 1; r <= values.receptorCount; ++r) {
            float sum = 0.0f;
            int reaching = 0;
            for (std::int32_t s = 1; s <= values.stackCount; ++s) {
                sum += values.at(k, s, r);
                reaching += values.at(k, s, r) > 0.0f ? 1 : 0;
                if (values.at(k, s, r) > 0.0f) ++hoursGiven[static_cast<std::size_t>(s - 1)];
            }
            shared += reaching > 1 ? 1 : 0;
            const float chi = run.chi[k][static_cast<std::size_t>(r - 1)];
            ASSERT_EQ(std::bit_cast<std::uint32_t>(sum), std::bit_cast<std::uint32_t>(chi))
                << "case-hour " << k + 1 << ", receptor " << r << ": " << sum << " against " << chi;
        }
    }
    for (int s = 0; s < 3; ++s) EXPECT_GT(hoursGiven[static_cast<std::size_t>(s)], 0) << "stack " << s + 1;
    EXPECT_GT(shared, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EveryHour,
    testing::Values(
        RunCase{"Flat", flatDeck(""), flatMet, false,
                {"BIG", "MID", "SMAL"}},
        RunCase{"FlatHourlyEmissionsDetailed", flatDeck("PR024   1.\nPR025   1.\n"),
                flatMet, true, {"BIG", "MID", "SMAL"}},
        RunCase{"TerrainPartialReflection", terrainDeck(), turningWeather(), false, {"U1", "U2", "U3"}}),
    [](const testing::TestParamInfo<RunCase>& test) { return std::string(test.param.name); });

// The group of the first and the third stack against kobu's run of a deck
// that holds only them, in the same hours; with hourly emissions, the file
// of the two.
TEST(Contributions, GroupAgreesWithARunOfTheGroupAlone) {
    struct Group {
        const char* name;
        std::string deck, groupDeck, met, emissions, groupEmissions;
    };
    const std::vector<Group> groups{
        {"terrain", terrainDeck(), withoutCards(terrainDeck(), {"U2"}), turningWeather(), "", ""},
        {"hourly emissions", flatDeck("PR024   1.\n"), withoutCards(flatDeck("PR024   1.\n"), {"MID"}), flatMet,
         hourlyEmissions(flatMet, {1, 2, 3}), hourlyEmissions(flatMet, {1, 3})},
    };
    for (const Group& g : groups) {
        SCOPED_TRACE(g.name);
        TempDir dir;
        const KobuRun all = kobuRun(dir, "all", g.deck, g.met, g.emissions);
        const KobuRun group = kobuRun(dir, "group", g.groupDeck, g.met, g.groupEmissions);
        ASSERT_EQ(group.status, 0) << group.errors;
        const std::vector<std::int32_t> hours{2, 9, 17, 30};
        const model::ContributionsResult result = contributionsOf(all, hours);
        const StackContributions& values = valuesOf(result);
        ASSERT_EQ(values.hourCount(), hours.size());
        int compared = 0;
        for (std::size_t k = 0; k < hours.size(); ++k) {
            const auto& chi = group.chi[static_cast<std::size_t>(hours[k] - 1)];
            for (std::int32_t r = 1; r <= values.receptorCount; ++r) {
                const float sum = values.at(k, 1, r) + values.at(k, 3, r);
                const float alone = chi[static_cast<std::size_t>(r - 1)];
                EXPECT_NEAR(sum, alone, 1e-6f * alone) << "case-hour " << hours[k] << ", receptor " << r;
                compared += alone > 0.0f ? 1 : 0;
            }
        }
        EXPECT_GT(compared, 3);
    }
}

// Hours asked for in any order and more than once each come where they
// were asked, with the values and stamps of their hour.
TEST(Contributions, HoursInTheOrderAsked) {
    TempDir dir;
    const KobuRun run = kobuRun(dir, "run", flatDeck(""), flatMet);
    const model::ContributionsResult everyResult = contributionsOf(run, hoursUpTo(32));
    const model::ContributionsResult someResult = contributionsOf(run, {26, 3, 26});
    const StackContributions& every = valuesOf(everyResult);
    const StackContributions& some = valuesOf(someResult);
    ASSERT_EQ(some.hourCount(), 3u);
    EXPECT_EQ(some.caseHours, (std::vector<std::int32_t>{26, 3, 26}));
    // Case-hour 26 is 86 1 2 in the file, after the new year; 3 is 85 365 3.
    EXPECT_EQ(some.stamps[0], (common::HourStamp{86, 1, 2}));
    EXPECT_EQ(some.stamps[1], (common::HourStamp{85, 365, 3}));
    EXPECT_EQ(some.stamps[2], some.stamps[0]);
    const auto same = [](std::span<const float> a, std::span<const float> b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    };
    EXPECT_TRUE(same(some.table(0), every.table(25)));
    EXPECT_TRUE(same(some.table(1), every.table(2)));
    EXPECT_TRUE(same(some.table(2), every.table(25)));
}

struct ErrorCase {
    const char* name;
    std::string deck;
    std::string met;  // empty: no meteorological file at all
    std::string emissions;
    std::vector<std::int32_t> hours;
    int status;  // kobu's
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class KobusErrors : public testing::TestWithParam<ErrorCase> {};

// An error of the deck or of the hourly files within the hours asked for is
// kobu's: the same diagnostic on its standard error, the same status class.
TEST_P(KobusErrors, ComeBackAsKobuTellsThem) {
    const ErrorCase& c = GetParam();
    TempDir dir;
    const KobuRun run = kobuRun(dir, "run", c.deck, c.met, c.emissions);
    ASSERT_EQ(run.status, c.status) << run.errors;
    const model::ContributionsResult result = contributionsOf(run, c.hours);
    ASSERT_TRUE(std::holds_alternative<ContributionsError>(result));
    const ContributionsError& error = std::get<ContributionsError>(result);
    EXPECT_EQ(error.status(), c.status);
    const std::string diagnostic = error.diagnostic("kobu");
    EXPECT_NE(run.errors.find(diagnostic), std::string::npos) << "kobu:\n" << run.errors << "here:\n" << diagnostic;
}

std::string withLine(const std::string& text, std::size_t number, const std::string& line) {
    std::istringstream in(text);
    std::string out;
    std::string each;
    for (std::size_t n = 1; std::getline(in, each); ++n) out += (n == number ? line : each) + "\n";
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, KobusErrors,
    testing::Values(
        // A letter in the diameter of a stack card: READ ERROR IN STACKS, its line and field.
        ErrorCase{"BadStackCard",
                  withLine(flatDeck(""), 7, "MID             80.0       X.0      15.0     400.0     100.0"), flatMet,
                  "", {1}, 2},
        // A damaged meteorological record in hour 5, asked for hour 6.
        ErrorCase{"DamagedMeteorologicalRecord", flatDeck(""),
                  withLine(flatMet, 5, "85365 5     0.    0.  7O0.    4.   45."), "", {2, 6}, 2},
        // The emissions of hour 3 stamped with another hour.
        ErrorCase{"EmissionsOfAnotherHour", flatDeck("PR024   1.\n"), flatMet,
                  withLine(hourlyEmissions(flatMet, {1, 2, 3}), 8, "85365 9        100.       15.      400."),
                  {3}, 2},
        // A missing mixing height before any good one, the EXECUTE card's out of range.
        ErrorCase{"NoValidPreviousValue",
                  withLine(flatDeck(""), 18, "        360.   10.   -1.    4.   50."),
                  withLine(flatMet, 1, "85365 1   360.   10.  -10.    4.   50."), "", {1}, 2},
        // The deck ends where a keyword card is needed: a run-time error.
        ErrorCase{"DeckEndsWithoutEnd", "PARAMETERS\n9999\n", flatMet, "", {1}, 1},
        // No meteorological file: a run-time error naming it.
        ErrorCase{"NoMeteorologicalFile", flatDeck(""), "", "", {1}, 1}),
    [](const testing::TestParamInfo<ErrorCase>& test) { return std::string(test.param.name); });

// Errors of the call itself: the hours the files do not hold, named; an
// emissions file the deck needs and was not given.
TEST(Contributions, HoursAndFilesThatAreNotThere) {
    TempDir dir;
    const KobuRun flat = kobuRun(dir, "flat", flatDeck(""), flatMet);
    const struct {
        std::vector<std::int32_t> hours;
        std::string message;
    } cases[] = {
        {{3, 33, 40}, "case-hour 33 was asked for, but the hourly files hold 32 case-hours"},
        {{0}, "case-hour 0 was asked for, but case-hours are counted from 1"},
    };
    for (const auto& c : cases) {
        const model::ContributionsResult result = contributionsOf(flat, c.hours);
        ASSERT_TRUE(std::holds_alternative<ContributionsError>(result));
        const ContributionsError& error = std::get<ContributionsError>(result);
        EXPECT_EQ(error.status(), 2);
        EXPECT_EQ(error.diagnostic("kobu"), "kobu: error: " + c.message + "\n");
    }

    KobuRun hourly = flat;
    hourly.deck = flatDeck("PR024   1.\n");
    const model::ContributionsResult noEmissions = contributionsOf(hourly, {1});
    ASSERT_TRUE(std::holds_alternative<ContributionsError>(noEmissions));
    EXPECT_EQ(std::get<ContributionsError>(noEmissions).at.message,
              "the deck reads the hourly emissions file (PR024 1), but none was given");

    KobuRun ended = flat;
    ended.deck = "END\n";
    const model::ContributionsResult noHours = contributionsOf(ended, {1});
    ASSERT_TRUE(std::holds_alternative<ContributionsError>(noHours));
    EXPECT_EQ(std::get<ContributionsError>(noHours).at.message,
              "case-hour 1 was asked for, but the deck has no EXECUTE section");

    const model::ContributionsResult noDeck = model::stackContributions(dir.file("none.deck"), flat.files, {});
    ASSERT_TRUE(std::holds_alternative<ContributionsError>(noDeck));
    EXPECT_EQ(std::get<ContributionsError>(noDeck).diagnostic("kobu"),
              "kobu: " + dir.file("none.deck") + ": error: cannot open the input deck\n");
}

// The evaluation refuses a table too small for the site's stacks and
// receptors rather than write past it.
TEST(Contributions, TableTooSmallRefused) {
    model::Site site;
    site.stacks.stackCount = 2;
    site.receptors.receptorCount = 3;
    model::HourWorker worker;
    model::HourResult out;
    std::vector<float> table(5);
    EXPECT_THROW(model::evaluateHourByStack({}, {}, site, worker, out, table), std::invalid_argument);
    table.resize(6);
    EXPECT_NO_THROW(model::evaluateHourByStack({}, {}, site, worker, out, table));
}

}  // namespace
