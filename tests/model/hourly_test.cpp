/*
 * Feeds short fixed-column records to the meteorological and emission readers, then drives the
 * substitution of missing values on hours built in memory. The substitution tests start from one
 * set of in-range weather, spoil chosen fields and check what the hour holds afterwards. Hour and
 * previous values are both changed by a call: a successful one makes the hour's values the
 * previous ones for the next. The tests that call it twice on the same objects therefore depend on
 * the order of their steps.
 */
#include "model/hourly.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

using model::HourStamp;
using model::HourlyWeather;
using model::ReadOutcome;
using model::WeatherField;

struct Read {
    ReadOutcome outcome;
    HourStamp stamp;
    HourlyWeather weather;
};

// Each call opens a new stream over the text, so only its first record is read.
Read readMet(const std::string& text, const model::ModelParameters& parameters = {}) {
    std::istringstream in(text);
    common::TextInput file(in, 7);
    Read r{};
    r.outcome = model::readMeteorologicalRecord(file, parameters, r.stamp, r.weather);
    return r;
}

// The run's PR003 scales both wind speeds of the record.
TEST(MeteorologicalRecord, TheRunsWindSpeedScale) {
    model::ModelParameters parameters;
    parameters.windSpeedScale = 1.0f;
    // Fields are found by column. The long blank stretch holds the optional fields left empty, so
    // shortening it would move 12. out of the second wind speed.
    const Read r = readMet("85 12 5   270.   10.  500.   4.9   32.                                    12.", parameters);
    ASSERT_EQ(r.outcome, ReadOutcome::record);
    EXPECT_EQ(r.weather.windSpeed1, 10.0f);
    EXPECT_EQ(r.weather.windSpeed2, 12.0f);
}

TEST(EmissionRecord, GivesTheStackValuesOfTheHour) {
    // Zero is a real emission value; a negative one marks it as missing.
    EXPECT_TRUE(model::isValidEmission(0.0f));
    EXPECT_FALSE(model::isValidEmission(-1.0f));
    std::istringstream in("85 12 5         12.5      20.0     400.0\n85 12 5   x\n");
    common::TextInput file(in, 8);
    model::StackEmission emission;
    HourStamp stamp;
    ASSERT_EQ(model::readEmissionRecord(file, stamp, emission), ReadOutcome::record);
    EXPECT_EQ(stamp, (HourStamp{85, 12, 5}));
    EXPECT_EQ(emission.emissionRate, 12.5f);
    EXPECT_EQ(emission.exitVelocity, 20.0f);
    EXPECT_EQ(emission.stackTemperature, 400.0f);
    EXPECT_EQ(model::readEmissionRecord(file, stamp, emission), ReadOutcome::conversionError);
    // The record that failed to convert was still consumed, so this read meets the end of the text
    // instead of the same error again.
    EXPECT_EQ(model::readEmissionRecord(file, stamp, emission), ReadOutcome::endOfFile);
}

// Previous good values, all in range.
HourlyWeather goodWeather() {
    HourlyWeather w;
    w.windDirection = 270.0f;
    w.windSpeed1 = 4.0f;
    w.mixingHeight = 600.0f;
    // Class 4 is not stable, so these hours need a mixing height; the stable cases set class 5 or
    // 6 themselves.
    w.stabilityClass = 4;
    w.airTemperature = 290.0f;
    w.turbulenceIntensityY = 0.1f;
    w.turbulenceIntensityZ = 0.05f;
    w.vptgPlume = 0.02f;
    w.vptgHcrit = 0.03f;
    w.deltaTheta = 0.01f;
    w.wspdExponent = 0.2f;
    w.windSpeed2 = 5.0f;
    return w;
}

TEST(MissingValues, TakeThePreviousGoodValueAndRequiredOnesAddTheirDigit) {
    struct Case {
        const char* name;
        std::function<void(HourlyWeather&)> spoil;
        std::int32_t unlimitedStableMixing;
        // Sum of one decimal digit per replaced required field: direction 10000, speed 2000,
        // mixing height 300, class 40, temperature 5. Direction and temperature together give
        // 10005.
        std::int32_t code;
        std::function<bool(const HourlyWeather&)> holds;
    };
    // The checks in the table capture this by reference, so it has to be declared before them and
    // outlive the loop.
    const HourlyWeather previous = goodWeather();
    const Case cases[] = {
        {"direction", [](HourlyWeather& w) { w.windDirection = 360.5f; }, 1, 10000,
         [&](const HourlyWeather& w) { return w.windDirection == previous.windDirection; }},
        {"speed", [](HourlyWeather& w) { w.windSpeed1 = 0.0f; }, 1, 2000,
         [&](const HourlyWeather& w) { return w.windSpeed1 == previous.windSpeed1; }},
        {"slow speed raised", [](HourlyWeather& w) { w.windSpeed1 = 0.5f; }, 1, 0,
         [](const HourlyWeather& w) { return w.windSpeed1 == 1.0f; }},
        {"class", [](HourlyWeather& w) { w.stabilityClass = 0; }, 1, 40,
         [](const HourlyWeather& w) { return w.stabilityClass == 4; }},
        {"mixing height", [](HourlyWeather& w) { w.mixingHeight = -1.0f; }, 1, 300,
         [&](const HourlyWeather& w) { return w.mixingHeight == previous.mixingHeight; }},
        {"temperature", [](HourlyWeather& w) { w.airTemperature = 200.0f; }, 1, 5,
         [&](const HourlyWeather& w) { return w.airTemperature == previous.airTemperature; }},
        {"direction and temperature",
         [](HourlyWeather& w) {
             w.windDirection = -1.0f;
             w.airTemperature = 330.0f;
         },
         1, 10005, [](const HourlyWeather&) { return true; }},
        {"stable hour, unlimited mixing",
         [](HourlyWeather& w) {
             w.stabilityClass = 5;
             w.mixingHeight = -999.0f;
         },
         1, 0, [](const HourlyWeather& w) { return w.mixingHeight == 9999.0f; }},
        {"stable hour, limited mixing",
         [](HourlyWeather& w) {
             // Same spoiled hour as the row above; only the switch differs. With 0 the height
             // comes from the previous 600 and adds 300, instead of becoming 9999 without a code.
             w.stabilityClass = 5;
             w.mixingHeight = -999.0f;
         },
         0, 300, [&](const HourlyWeather& w) { return w.mixingHeight == previous.mixingHeight; }},
        {"optional values, without code",
         [](HourlyWeather& w) {
             w.windSpeed2 = 0.0f;
             w.wspdExponent = -9.0f;
             w.turbulenceIntensityZ = 3.15f;
         },
         1, 0,
         [&](const HourlyWeather& w) {
             return w.windSpeed2 == previous.windSpeed2 && w.wspdExponent == previous.wspdExponent &&
                    w.turbulenceIntensityZ == previous.turbulenceIntensityZ;
         }},
    };
    for (const Case& c : cases) {
        model::ModelParameters parameters;
        parameters.unlimitedStableMixing = c.unlimitedStableMixing;
        model::HourInput hour;
        hour.weather = goodWeather();
        hour.weather.windDirection = 200.0f;  // a value of the hour, kept when valid
        // Has to follow the 200 degrees set above, or the direction cases would lose their bad
        // value.
        c.spoil(hour.weather);
        model::PreviousGoodValues good{previous, {}};
        EXPECT_EQ(model::substituteMissingValues(hour, good, 0, parameters), nullptr) << c.name;
        EXPECT_EQ(hour.missingDataCode, c.code) << c.name;
        EXPECT_TRUE(c.holds(hour.weather)) << c.name;
        // Holds for both outcomes: a valid 200 is carried forward, and a replaced direction leaves
        // 270 in place.
        EXPECT_EQ(good.weather.windDirection, hour.weather.windDirection) << c.name << ": the next previous value";
    }
}

TEST(MissingValues, EmissionsTakeTheirPreviousGoodValuesHourAfterHour) {
    model::ModelParameters parameters;
    parameters.hourlyEmissions = 1;
    model::PreviousGoodValues good{goodWeather(), {}};
    good.emissions[0] = {250.0f, 20.0f, 420.0f};  // the STACKS section
    model::HourInput hour;
    hour.weather = goodWeather();
    hour.emissions[0] = {10.0f, -1.0f, 0.0f};  // zero is valid
    ASSERT_EQ(model::substituteMissingValues(hour, good, 1, parameters), nullptr);
    EXPECT_EQ(hour.emissions[0], (model::StackEmission{10.0f, 20.0f, 0.0f}));
    // With every value missing, the rate comes back as 10 from the hour before, not 250 from the
    // starting values. The valid zero temperature is carried forward in the same way.
    hour.emissions[0] = {-1.0f, -1.0f, -1.0f};
    ASSERT_EQ(model::substituteMissingValues(hour, good, 1, parameters), nullptr);
    EXPECT_EQ(hour.emissions[0], (model::StackEmission{10.0f, 20.0f, 0.0f}));
    // Without hourly emissions the hour's values are the stack table's, as
    // they stand.
    parameters.hourlyEmissions = 0;
    hour.emissions[0] = {-5.0f, 1.0f, 1.0f};
    ASSERT_EQ(model::substituteMissingValues(hour, good, 1, parameters), nullptr);
    EXPECT_EQ(hour.emissions[0].emissionRate, -5.0f);
}

TEST(MissingValues, NoValidValueWhenThePreviousOneIsTheCardsAndOutOfRange) {
    // Stands for the EXECUTE data card, the only source of previous values before the first good
    // hour.
    HourlyWeather card = goodWeather();
    card.windDirection = 999.0f;
    card.stabilityClass = 9;
    card.mixingHeight = -1.0f;
    card.airTemperature = 100.0f;
    struct Case {
        std::function<void(HourlyWeather&)> spoil;
        const char* field;
    };
    const Case cases[] = {
        {[](HourlyWeather& w) {
             // Two fields lack a valid value here, and the direction is the one reported.
             w.windDirection = -1.0f;
             w.stabilityClass = 0;
         },
         "WIND DIRECTION"},
        {[](HourlyWeather& w) { w.stabilityClass = 0; }, "STABILITY CLASS"},
        {[](HourlyWeather& w) { w.mixingHeight = -1.0f; }, "MIXING HEIGHT"},
        {[](HourlyWeather& w) { w.airTemperature = 0.0f; }, "AMBIENT TEMPERATURE"},
        // A stable hour with unlimited mixing needs no mixing height.
        {[](HourlyWeather& w) {
             w.stabilityClass = 6;
             w.mixingHeight = -1.0f;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        model::HourInput hour;
        hour.weather = goodWeather();
        c.spoil(hour.weather);
        model::PreviousGoodValues good{card, {}};
        // The result names the field without a usable value, or is null on success. The last row
        // relies on the default parameters having unlimited stable mixing switched on.
        const char* field = model::substituteMissingValues(hour, good, 0, model::ModelParameters{});
        EXPECT_STREQ(field, c.field);
        if (field != nullptr) {
            // A failed call must leave the previous values alone: the card's 999 stays even in the
            // rows where the hour's own 270 is valid.
            EXPECT_EQ(good.weather.windDirection, card.windDirection) << field;
        }
    }
}

// What was replaced, for the run summary: the optional values by field,
// and the emission values.
TEST(MissingValues, TheReplacedValuesAreCountedForTheSummary) {
    model::ModelParameters parameters;
    parameters.hourlyEmissions = 1;
    model::PreviousGoodValues good{goodWeather(), {}};
    good.emissions[0] = {250.0f, 20.0f, 420.0f};
    model::HourInput hour;
    hour.weather = goodWeather();
    hour.weather.turbulenceIntensityZ = 3.15f;
    hour.weather.wspdExponent = -9.0f;
    hour.weather.windSpeed2 = 0.0f;
    // Rate and temperature are missing and the velocity is valid, so two replacements are counted.
    hour.emissions[0] = {-1.0f, 20.0f, -1.0f};
    ASSERT_EQ(model::substituteMissingValues(hour, good, 1, parameters), nullptr);
    // One bit per optional field, in the order goodWeather sets them from turbulenceIntensityY as
    // bit 0: turbulenceIntensityZ is bit 1 (2), wspdExponent bit 5 (32) and windSpeed2 bit 6 (64).
    EXPECT_EQ(hour.optionalSubstituted, 2u | 32u | 64u);
    EXPECT_EQ(hour.emissionsSubstituted, 2);
    hour.weather = goodWeather();
    hour.weather.windSpeed2 = 1.0f;
    hour.emissions[0] = {1.0f, 1.0f, 1.0f};
    ASSERT_EQ(model::substituteMissingValues(hour, good, 1, parameters), nullptr);
    // The same hour object is used again, so this also checks that both results describe the
    // latest call and do not add up over hours.
    EXPECT_EQ(hour.optionalSubstituted, 0u);
    EXPECT_EQ(hour.emissionsSubstituted, 0);
}

}  // namespace
