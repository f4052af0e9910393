// The hourly meteorological record: its columns, its conversions to the
// model's units, its valid ranges, and the record prekobu writes read back
// exactly as prekobu's count of missing values takes it.
#include "common/meteorological_record.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using common::HourStamp;
using common::HourlyWeather;
using common::ReadOutcome;
using common::WeatherField;

// Carries the outcome together with the two results, so that a test can look at all three after
// one read.
struct Read {
    ReadOutcome outcome;
    HourStamp stamp;
    HourlyWeather weather;
};

// Reads a single record from text, as the model would from its file. The result is cleared first,
// so stamp and weather have defined values even when the outcome is not a record.
Read readMet(const std::string& text, float windSpeedScale = common::defaultWindSpeedScale) {
    std::istringstream in(text);
    common::TextInput file(in, 7);
    Read r{};
    r.outcome = common::readMeteorologicalRecord(file, windSpeedScale, r.stamp, r.weather);
    return r;
}

// Each column has a different value, so that two fields taken in the wrong order would show.
TEST(MeteorologicalRecord, ColumnsAndConversions) {
    //           1 2  3 4  5  6 7  8  9 10 11 12 (fields)
    const Read r = readMet("85 12 5   270.   10.  500.   4.9   32.  .100  .050  .020  .035  .001  .200   12.\r\n");
    ASSERT_EQ(r.outcome, ReadOutcome::record);
    EXPECT_EQ(r.stamp, (HourStamp{85, 12, 5}));
    EXPECT_EQ(r.weather.windDirection, 270.0f);
    // The expected speed is worked out in float, as a product with the default scale, because the
    // comparison is exact.
    EXPECT_EQ(r.weather.windSpeed1, 10.0f * 0.4471f);
    EXPECT_EQ(r.weather.mixingHeight, 500.0f);
    // The class is written as 4.9 and is cut to 4, not rounded to 5.
    EXPECT_EQ(r.weather.stabilityClass, 4);
    // Temperatures are read in degrees Fahrenheit and kept in kelvin: 32 becomes 273.15.
    EXPECT_EQ(r.weather.airTemperature, 273.15f);
    EXPECT_EQ(r.weather.turbulenceIntensityY, 0.1f);
    EXPECT_EQ(r.weather.turbulenceIntensityZ, 0.05f);
    EXPECT_EQ(r.weather.vptgPlume, 0.02f);
    EXPECT_EQ(r.weather.vptgHcrit, 0.035f);
    EXPECT_EQ(r.weather.deltaTheta, 0.001f);
    EXPECT_EQ(r.weather.wspdExponent, 0.2f);
    EXPECT_EQ(r.weather.windSpeed2, 12.0f * 0.4471f);
}

// The record ends after the temperature, and the missing columns count as blanks. Zero is a valid
// value for the six optional fields, but not for the second wind speed, so a missing one can still
// be told apart.
TEST(MeteorologicalRecord, BlankOptionalColumnsReadAsZero) {
    const Read r = readMet("85 12 5   270.   10.  500.    4.   50.");
    ASSERT_EQ(r.outcome, ReadOutcome::record);
    const float optional[] = {r.weather.turbulenceIntensityY, r.weather.turbulenceIntensityZ, r.weather.vptgPlume,
                              r.weather.vptgHcrit, r.weather.deltaTheta, r.weather.wspdExponent};
    const WeatherField fields[] = {WeatherField::turbulenceIntensityY, WeatherField::turbulenceIntensityZ,
                                   WeatherField::vptgPlume, WeatherField::vptgHcrit, WeatherField::deltaTheta,
                                   WeatherField::wspdExponent};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(optional[i], 0.0f);
        EXPECT_TRUE(common::isValid(fields[i], optional[i]));
    }
    EXPECT_FALSE(common::isValid(WeatherField::windSpeed2, r.weather.windSpeed2));
}

TEST(MeteorologicalRecord, StabilityClassAndTemperatureConversions) {
    // Class 7 is taken as 6, while 0 and 8 come through unchanged, so that a later test of the
    // range can still find them.
    const std::pair<const char*, int> classes[] = {{"   4.9", 4}, {"    7.", 6}, {"    0.", 0}, {"    8.", 8}, {"     6", 6}};
    for (const auto& [field, expected] : classes)
        EXPECT_EQ(readMet(std::string("85 12 5   270.   10.  500.") + field + "   50.").weather.stabilityClass, expected)
            << field;
    // The lower limit of 200 K falls between these two: -99 gives about 200.37 K and -100 about
    // 199.82 K.
    EXPECT_TRUE(common::isValid(WeatherField::airTemperature, readMet("85 12 5   270.   10.  500.    4.  -99.").weather.airTemperature));
    EXPECT_FALSE(common::isValid(WeatherField::airTemperature, readMet("85 12 5   270.   10.  500.    4. -100.").weather.airTemperature));
}

TEST(MeteorologicalRecord, ValidRanges) {
    struct Case {
        WeatherField field;
        float value;
        bool valid;
    };
    // The pairs stand on either side of a limit or on it, and show which limits belong to the
    // range. Directions 0 and 360 are valid and so is a temperature difference of 180, but the
    // wind speeds 0 and 99, the temperatures 200 and 330 and the exponent -9 are not.
    const Case cases[] = {
        {WeatherField::windDirection, 360.0f, true},  {WeatherField::windDirection, 360.5f, false},
        {WeatherField::windDirection, 0.0f, true},    {WeatherField::windDirection, -0.1f, false},
        {WeatherField::windSpeed1, 0.0f, false},      {WeatherField::windSpeed1, 0.5f, true},
        {WeatherField::windSpeed1, 98.9f, true},      {WeatherField::windSpeed1, 99.0f, false},
        {WeatherField::mixingHeight, 0.0f, true},     {WeatherField::mixingHeight, -1.0f, false},
        {WeatherField::airTemperature, 200.0f, false}, {WeatherField::airTemperature, 330.0f, false},
        {WeatherField::turbulenceIntensityY, 3.14f, true}, {WeatherField::turbulenceIntensityZ, 3.15f, false},
        {WeatherField::vptgPlume, 8.99f, true},       {WeatherField::vptgHcrit, -0.01f, false},
        {WeatherField::deltaTheta, 180.0f, true},     {WeatherField::deltaTheta, 181.0f, false},
        {WeatherField::wspdExponent, -8.99f, true},   {WeatherField::wspdExponent, -9.0f, false},
        {WeatherField::windSpeed2, 98.9f, true},      {WeatherField::windSpeed2, 0.0f, false},
    };
    for (const auto& c : cases) EXPECT_EQ(common::isValid(c.field, c.value), c.valid) << static_cast<int>(c.field) << " " << c.value;
}

// An empty text is the end of the file, a field that cannot be converted is an error, and a record
// that breaks off after the hour still counts as a record.
TEST(MeteorologicalRecord, ThreeOutcomes) {
    EXPECT_EQ(readMet("").outcome, ReadOutcome::endOfFile);
    EXPECT_EQ(readMet("85 12 5   27x.").outcome, ReadOutcome::conversionError);
    EXPECT_EQ(readMet("8512 5").outcome, ReadOutcome::record);
    // Year, day and hour are taken as they stand, without a range test.
    const Read odd = readMet("-9999 0   270.   10.  500.    4.   50.");
    EXPECT_EQ(odd.outcome, ReadOutcome::record);
    // The text "-9999 0" is split by columns alone: two for the year, three for the day and two
    // for the hour.
    EXPECT_EQ(odd.stamp, (HourStamp{-9, 999, 0}));
}

// prekobu's record, read as the model reads it, gives bit for bit the
// weather that prekobu's count of missing values judges; a value too wide
// for its field is a conversion error for the model and missing for the
// count.
TEST(MeteorologicalRecord, PreprocessedRecordReadsBackAsTheCountTakesIt) {
    // The values are in the units of the written record, before the model's conversions. 99999.5
    // rounds to "100000.", which needs seven characters where F6.0 has six.
    const common::RequiredWeatherValues cases[] = {
        {270.0f, 10.04f, 500.0f, 4.0f, 32.0f},        // plain values
        {359.6f, 0.04f, 1234.4f, 7.0f, -99.96f},      // rounding at every field; class 7
        {0.2f, 221.2f, 0.0f, 6.0f, 134.96f},          // speed beyond 98.9 m/s; temperature beyond 330 K
        {-0.4f, -1.0f, -999.0f, 9.0f, -459.67f},      // missing markers
        {180.0f, 2.3f, 99999.5f, 5.0f, 60.05f},       // a mixing height too wide for F6.0
        {90.0f, 3.3f, 800.0f, 2.0f, 71.26f},
    };
    for (const auto& values : cases) {
        std::ostringstream text;
        common::TextOutput out(text, 3);
        common::writePreprocessedRecord(out, {88, 366, 24}, values);
        // The count gets its weather from the values directly, without writing or reading text.
        // The written record goes through readMet, and the two must agree exactly, rounding to the
        // columns included.
        const HourlyWeather counted = common::weatherAsReadBack(values);
        const Read read = readMet(text.str());
        SCOPED_TRACE(text.str());
        // A NaN mixing height is how the count marks a value that did not fit its field. It equals
        // nothing, itself included, so this case is checked apart, and the other fields are passed
        // over because the model's read failed.
        if (std::isnan(counted.mixingHeight)) {
            EXPECT_EQ(read.outcome, ReadOutcome::conversionError);
            EXPECT_FALSE(common::isValid(WeatherField::mixingHeight, counted.mixingHeight));
            continue;
        }
        ASSERT_EQ(read.outcome, ReadOutcome::record);
        EXPECT_EQ(read.stamp, (HourStamp{88, 366, 24}));
        EXPECT_EQ(read.weather.windDirection, counted.windDirection);
        EXPECT_EQ(read.weather.windSpeed1, counted.windSpeed1);
        EXPECT_EQ(read.weather.mixingHeight, counted.mixingHeight);
        EXPECT_EQ(read.weather.stabilityClass, counted.stabilityClass);
        EXPECT_EQ(read.weather.airTemperature, counted.airTemperature);
        // The preprocessed record has no second wind speed, so it reads back as 0, which the range
        // test takes as missing.
        EXPECT_EQ(read.weather.windSpeed2, 0.0f);
    }
}

}  // namespace
