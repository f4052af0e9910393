/*
 * Turns the meteorological records, and the emissions records where these are hourly, into
 * self-contained case-hours. HourReader::next reads the weather record, then one emissions record
 * per stack or the fixed stack table, checks the sequence and replaces missing values. Two pieces
 * of state pass from hour to hour: the previous good values and the stamp of the last completed
 * hour, so the hours must be read in file order by one caller at a time. An error or the end of a
 * file returns early and leaves that stamp as it was.
 */
#include "model/hourly.hpp"

#include <string_view>
#include <utility>

#include "common/input_error.hpp"
#include "common/numbers.hpp"

namespace model {

namespace {

// The stamp takes columns 1 to 7, columns 8 to 10 are skipped, and the three values fill columns
// 11 to 40 in tens.
constexpr auto emissionLayout = "I2, I3, I2, 3X, 3F10.0"_layout;

}  // namespace

// Entries past the stack count stay zero from the value initialization.
StackEmissions stackTableEmissions(const StackSet& stacks) {
    StackEmissions emissions{};
    for (std::size_t s = 0; s < static_cast<std::size_t>(stacks.stackCount); ++s)
        emissions[s] = {stacks.emissionRate[s], stacks.exitVelocity[s], stacks.stackTemperature[s]};
    return emissions;
}

// Both outputs are assigned only after the whole record has converted, so a failed read leaves
// them untouched. Fields 0 to 2 are the stamp, 3 to 5 the emission rate, exit velocity and stack
// temperature.
ReadOutcome readEmissionRecord(common::TextInput& file, HourStamp& stamp, StackEmission& emission) {
    const common::ReadResult fields = file.read(emissionLayout);
    if (fields.endOfFile()) return ReadOutcome::endOfFile;
    if (!fields.ok()) return ReadOutcome::conversionError;
    stamp = {fields.integer(0), fields.integer(1), fields.integer(2)};
    emission = {fields.real(3), fields.real(4), fields.real(5)};
    return ReadOutcome::record;
}

// Works backwards: an hour of 1 or less is rewritten as hour 25 of the day before, so one
// subtraction serves for all hours. Day 32 hour 1 becomes day 31 hour 25, which follows day 31
// hour 24.
bool followsInSequence(const HourStamp& stamp, const HourStamp& lastGood) {
    std::int32_t expectedHour = stamp.hour;
    std::int32_t expectedDay = stamp.day;
    if (stamp.hour <= 1) {
        expectedHour = 25;
        expectedDay = stamp.day - 1;
        if (expectedDay < 1) expectedDay = 366;
        // The integer division makes this the remainder of the year by 4. With a last good year of
        // 85, 85 - 4 * 21 = 1, so day 1 must follow day 365; with 84 the remainder is 0 and day
        // 366 stands.
        if (expectedDay == 366 && lastGood.year - 4 * (lastGood.year / 4) != 0) expectedDay = 365;
    }
    return expectedHour - lastGood.hour == 1 && expectedDay == lastGood.day;
}

// `last` refers to the stored previous values, so these may be overwritten only after the final
// substitution. An early return leaves them, and the hour's stored code, as they were, though
// `hour.weather` may already be partly replaced.
const char* substituteMissingValues(HourInput& hour, PreviousGoodValues& previous, std::int32_t stackCount,
                                    const ModelParameters& p) {
    HourlyWeather& w = hour.weather;
    const HourlyWeather& last = previous.weather;
    std::int32_t code = 0;
    // Missing required values take the previous good value and add their
    // digit to the code.
    if (!isValid(WeatherField::windDirection, w.windDirection)) {
        if (!isValid(WeatherField::windDirection, last.windDirection)) return "WIND DIRECTION";
        w.windDirection = last.windDirection;
        code += 10000;
    }
    if (!isValid(WeatherField::windSpeed1, w.windSpeed1)) {
        // No test of the previous value here, unlike the other required fields: the floor below
        // lifts anything under 1 m/s, so this field never ends the run.
        w.windSpeed1 = last.windSpeed1;
        code += 2000;
    }
    if (w.windSpeed1 < 1.0f) w.windSpeed1 = 1.0f;
    // The class has to be settled before the mixing height, whose rule depends on it.
    if (w.stabilityClass < 1 || w.stabilityClass > 6) {
        if (last.stabilityClass < 1 || last.stabilityClass > 6) return "STABILITY CLASS";
        w.stabilityClass = last.stabilityClass;
        code += 40;
    }
    // For classes 5 and 6 the height read is ignored, so a missing one adds no 300 to the code.
    // The 9999 then goes into the previous good values like any other height.
    if (w.stabilityClass >= 5 && p.unlimitedStableMixing == 1) {
        w.mixingHeight = 9999.0f;
    } else if (!isValid(WeatherField::mixingHeight, w.mixingHeight)) {
        if (!isValid(WeatherField::mixingHeight, last.mixingHeight)) return "MIXING HEIGHT";
        w.mixingHeight = last.mixingHeight;
        code += 300;
    }
    if (!isValid(WeatherField::airTemperature, w.airTemperature)) {
        if (!isValid(WeatherField::airTemperature, last.airTemperature)) return "AMBIENT TEMPERATURE";
        w.airTemperature = last.airTemperature;
        code += 5;
    }
    // Missing optional values take the previous good value, without code.
    std::uint32_t optional = 0;
    // Sets one bit for each value replaced. If only turbulence intensity z and the second wind
    // speed were missing, the result is 2 + 64 = 66. The bits follow the order of
    // optionalValuesUsed.
    const auto substitute = [&optional](WeatherField field, float& value, float good, std::uint32_t bit) {
        if (isValid(field, value)) return;
        value = good;
        optional |= bit;
    };
    substitute(WeatherField::turbulenceIntensityY, w.turbulenceIntensityY, last.turbulenceIntensityY, 1u);
    substitute(WeatherField::turbulenceIntensityZ, w.turbulenceIntensityZ, last.turbulenceIntensityZ, 2u);
    substitute(WeatherField::vptgPlume, w.vptgPlume, last.vptgPlume, 4u);
    substitute(WeatherField::vptgHcrit, w.vptgHcrit, last.vptgHcrit, 8u);
    substitute(WeatherField::deltaTheta, w.deltaTheta, last.deltaTheta, 16u);
    substitute(WeatherField::wspdExponent, w.wspdExponent, last.wspdExponent, 32u);
    substitute(WeatherField::windSpeed2, w.windSpeed2, last.windSpeed2, 64u);
    hour.missingDataCode = code;
    hour.optionalSubstituted = optional;
    hour.emissionsSubstituted = 0;
    // Stores the values after substitution, so a gap of several hours keeps repeating the last
    // value that was present.
    previous.weather = w;

    if (p.hourlyEmissions == 1) {
        for (std::size_t s = 0; s < static_cast<std::size_t>(stackCount); ++s) {
            StackEmission& now = hour.emissions[s];
            StackEmission& good = previous.emissions[s];
            // Each of the three values is tested by itself through a member pointer, so a stack
            // lacking two of them keeps its third and adds 2 to the count.
            for (auto value : {&StackEmission::emissionRate, &StackEmission::exitVelocity,
                               &StackEmission::stackTemperature}) {
                if (isValidEmission(now.*value)) continue;
                now.*value = good.*value;
                ++hour.emissionsSubstituted;
            }
            good = now;
        }
    }
    return nullptr;
}

namespace {

constexpr int meteorologicalFile = 7;
constexpr int emissionsFile = 8;

// The meteorological record just read, with the field of the required value
// that `name` (as substituteMissingValues gives it) names.
common::InputError missingFieldAt(const common::TextInput& file, std::string_view name) {
    // The order must be that of the weather fields in the record, because the index found is added
    // to firstWeatherField. "MIXING HEIGHT" gives 2, the third weather field. A name not in the
    // list ends at the last entry.
    static constexpr std::array<std::string_view, 5> required{"WIND DIRECTION", "WIND SPEED", "MIXING HEIGHT",
                                                              "STABILITY CLASS", "AMBIENT TEMPERATURE"};
    std::size_t k = 0;
    while (k + 1 < required.size() && required[k] != name) ++k;
    return common::atField(file, common::meteorologicalRecordLayout, common::firstWeatherField + k);
}

}  // namespace

// stackTable_ is copied from previous_, which works because previous_ is declared before it. They
// are kept apart because previous_.emissions changes with hourly emissions. The parameters and
// files are references and must outlive the reader.
HourReader::HourReader(common::FileSet& files, const ModelParameters& parameters, const StackSet& stacks,
                       const HourlyWeather& executeCard)
    : files_(files),
      parameters_(parameters),
      stackCount_(stacks.stackCount),
      previous_{executeCard, stackTableEmissions(stacks)},
      stackTable_(previous_.emissions) {}

// Each entry compares its option with exactly 1, except the last, which depends on whether the
// dilution wind option needs the second level.
std::array<bool, 7> optionalValuesUsed(const ModelParameters& p) {
    return {p.hourlyTurbulenceY == 1, p.hourlyTurbulenceZ == 1, p.hourlyVptgForRise == 1,
            p.hourlyVptgForHcrit == 1, p.directionShear == 1, p.hourlyProfileExponent == 1,
            needsLevelTwo(p.dilutionWindOption)};
}

HourReader::Outcome HourReader::next(HourInput& hour, HourInputError& error) {
    using Kind = HourInputError::Kind;
    // The error that ends the input, with the record and field at fault.
    const auto fail = [&](Kind kind, common::InputError at, HourStamp emissionsStamp = {},
                          const char* field = "") {
        // Uses lastGood_ as it stands, which is still the hour before the failing one.
        error = HourInputError{kind, lastGood_, emissionsStamp, field, std::move(at)};
        return Outcome::inputError;
    };
    // The results of the previous call are cleared before reading, so that an `hour` used again
    // does not carry an old code or warning into an early return.
    hour.caseHour = ++caseHour_;
    hour.missingDataCode = 0;
    hour.sequenceInterrupted = false;
    hour.optionalSubstituted = 0;
    hour.emissionsSubstituted = 0;
    if (meteorological_ == nullptr) meteorological_ = &files_.textInput(meteorologicalFile);
    common::TextInput& meteorological = *meteorological_;
    switch (readMeteorologicalRecord(meteorological, parameters_, hour.stamp, hour.weather)) {
        case ReadOutcome::endOfFile: return Outcome::endOfData;
        case ReadOutcome::conversionError: return fail(Kind::meteorologicalFormat, *meteorological.lastFailure());
        case ReadOutcome::record: break;
    }
    // The case-hours the file holds, as far as its size and the bytes of the
    // records read so far tell.
    hour.expectedHours = 0;
    // Scales the file size by hours per byte read: 8000 bytes in all and 160 read after 2 hours
    // give 8000 * 2 / 160 = 100. Multiplying first keeps the precision of the integer division,
    // and the test on bytesRead prevents a division by zero.
    if (meteorological.fileSize() > 0 && meteorological.bytesRead() > 0)
        hour.expectedHours = static_cast<std::int64_t>(meteorological.fileSize() *
                                                       static_cast<std::uint64_t>(caseHour_) /
                                                       meteorological.bytesRead());
    if (parameters_.hourlyEmissions == 1) {
        // Takes exactly one record per stack, matched by position alone: the record carries no
        // stack number, so file 8 must list the stacks in the table's order.
        for (std::size_t s = 0; s < static_cast<std::size_t>(stackCount_); ++s) {
            HourStamp emissionStamp;
            if (emissions_ == nullptr) emissions_ = &files_.textInput(emissionsFile);
            common::TextInput& emissions = *emissions_;
            switch (readEmissionRecord(emissions, emissionStamp, hour.emissions[s])) {
                case ReadOutcome::endOfFile: return Outcome::endOfData;
                case ReadOutcome::conversionError: return fail(Kind::emissionsFormat, *emissions.lastFailure());
                case ReadOutcome::record: break;
            }
            if (!(emissionStamp == hour.stamp)) {
                common::InputError at = common::atLastCard(emissions);
                // The stamp as a whole is marked as the field at fault, 2 + 3 + 2 = 7 columns from
                // column 1.
                at.field = common::InputField{1, 7, "I2, I3, I2"};
                return fail(Kind::timeDisagreement, std::move(at), emissionStamp);
            }
        }
    } else {
        hour.emissions = stackTable_;
    }
    // Set before the substitution, so the warning is still printed when that fails. The first
    // case-hour has no predecessor to compare with.
    hour.sequenceInterrupted = caseHour_ != 1 && !followsInSequence(hour.stamp, lastGood_);
    if (const char* field = substituteMissingValues(hour, previous_, stackCount_, parameters_)) {
        // The record at fault is still the last one read from file 7, since the emissions come
        // from another file.
        return fail(Kind::noValidValue, missingFieldAt(meteorological, field), {}, field);
    }
    // Reached only by a complete hour, so later sequence tests and error messages refer to one
    // that was handed out.
    lastGood_ = hour.stamp;
    return Outcome::hour;
}

}  // namespace model
