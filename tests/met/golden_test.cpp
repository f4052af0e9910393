// The two shared TMY3 years through kobu-met, prekobu and kobu: the class
// frequencies and a few days pinned, prekobu's hourly file from the day
// records equal to --hourly byte for byte, and the model running the year
// on the bundled example's site without a missing stability class.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "met/kobu_met.hpp"
#include "met_fixture.hpp"
#include "model/kobu.hpp"
#include "pre/preprocessor.hpp"

namespace {

struct Year {
    const char* name;
    const char* file;
    std::int32_t year;
    std::array<long, 6> classes;  // hours of A to F
    long calms;
    // The classes of the hours 1 to 24 of two days (day of the year, then
    // 24 digits).
    std::int32_t winterDay;
    const char* winterClasses;
    std::int32_t summerDay;
    const char* summerClasses;
};

const Year years[] = {
    // 15 January, hours 8 to 13: overcast below 2133.6 m (D); then clear
    // with the sun climbing through 15 degrees and the wind dropping to a
    // calm at 13:00 (D, C, C, B, B).
    {"Greensboro", "723170TYA.CSV", 88, {134, 715, 1133, 3426, 1145, 2207}, 1050, 15, "565555544332222466666666", 197,
     "656666332212222233546664"},
    {"Albuquerque", "723650TYA.CSV", 81, {216, 1030, 1138, 2930, 1431, 2015}, 685, 15, "665666553333333456665665", 197,
     "455566332212234444556555"},
};

std::string classesOf(const pre::DayRecord& day) {
    std::string text;
    for (std::int32_t c : day.stabilityClass) text += static_cast<char>('0' + c);
    return text;
}

const pre::DayRecord& dayOf(const met::Preparation& run, std::int32_t day) {
    for (const pre::DayRecord& record : run.days)
        if (record.dayValue == static_cast<float>(day)) return record;
    throw std::logic_error("no such day");
}

class TypicalYear : public testing::TestWithParam<Year> {};

TEST_P(TypicalYear, ThroughKobuMetPrekobuAndKobu) {
    const Year& y = GetParam();
    met_testing::Files files;
    met::MetOptions options;
    options.input = met_testing::dataDir + y.file;
    options.mixing = met::MixingSource::constant;
    options.mixingHeight = 1200.0;
    const met::Preparation run = met::prepare(options);

    EXPECT_EQ(run.year, y.year);
    EXPECT_EQ(run.counts.hoursRead, 8760);
    EXPECT_EQ(run.counts.classes, y.classes);
    EXPECT_EQ(run.counts.missingClass, 0);
    EXPECT_EQ(run.counts.calms, y.calms);
    EXPECT_EQ(classesOf(dayOf(run, y.winterDay)), y.winterClasses);
    EXPECT_EQ(classesOf(dayOf(run, y.summerDay)), y.summerClasses);

    // prekobu on the day records writes what --hourly writes.
    met::writeDayRecords(files.path("days.bin"), run);
    met::writeHourlyFile(files.path("direct.met"), met::hourlyRecords(run.days));
    const auto pre = testing_support::runWithDeck(pre::runPreprocessor, "    0  366\n",
                                                  {files.path("days.bin"), files.path("prekobu.met")});
    ASSERT_EQ(pre.status, 0) << pre.errors;
    const std::string direct = testing_support::readFile(files.path("direct.met"));
    EXPECT_EQ(direct.size(), 8760u * 40u);
    EXPECT_TRUE(testing_support::readFile(files.path("prekobu.met")) == direct);

    // The model runs the year on the example's site; the labelled leap year
    // leaves one break in the sequence, at day 60.
    const std::string deck = testing_support::readFile(std::string(KOBU_SOURCE_DIR) + "/examples/kobu.deck");
    const auto model =
        testing_support::runWithDeck(model::runModel, deck, {files.path("direct.met"), files.path("conc.bin")});
    ASSERT_EQ(model.status, 0) << model.errors;
    EXPECT_NE(model.errors.find("case-hours modelled:          8760\n"), std::string::npos) << model.errors;
    EXPECT_NE(model.errors.find("missing stability class:      0\n"), std::string::npos) << model.errors;
    EXPECT_NE(model.errors.find(y.year % 4 == 0 ? "gaps in the hour sequence:    1\n"
                                                : "gaps in the hour sequence:    0\n"),
              std::string::npos)
        << model.errors;
}

INSTANTIATE_TEST_SUITE_P(SharedFiles, TypicalYear, testing::ValuesIn(years),
                         [](const testing::TestParamInfo<Year>& tested) { return std::string(tested.param.name); });

}  // namespace
