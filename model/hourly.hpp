// The hourly meteorological file (file 7, its records by the codec of
// common/meteorological_record.hpp) and the hourly emissions file (file 8,
// its record layout here); the reading and resolving of one case-hour after
// another into self-contained hour inputs.
#pragma once

#include <array>
#include <cstdint>

#include "common/files.hpp"
#include "common/meteorological_record.hpp"
#include "common/text_io.hpp"
#include "model/hourly_weather.hpp"
#include "model/parameters.hpp"
#include "model/sources.hpp"

namespace model {

using common::HourStamp;
using common::ReadOutcome;

// The twelve weather values in the columns 9 to 80 of a meteorological
// record (fields `first` on of `fields`), converted with the run's PR003.
inline HourlyWeather convertWeather(const common::ReadResult& fields, std::size_t first,
                                    const ModelParameters& parameters) {
    return common::convertWeather(fields, first, parameters.windSpeedScale);
}

// Reads the next record of the meteorological file.  No range test is made.
inline ReadOutcome readMeteorologicalRecord(common::TextInput& file, const ModelParameters& parameters,
                                            HourStamp& stamp, HourlyWeather& weather) {
    return common::readMeteorologicalRecord(file, parameters.windSpeedScale, stamp, weather);
}

// The values of the STACKS section, as every hour's emissions when they are
// not read hourly.
StackEmissions stackTableEmissions(const StackSet& stacks);

// Emission values are valid when zero or more.
constexpr bool isValidEmission(float value) { return value >= 0.0f; }

// Reads the next emissions record (one stack's values for one hour).
ReadOutcome readEmissionRecord(common::TextInput& file, HourStamp& stamp, StackEmission& emission);

// True when the hour `stamp` follows `lastGood`: hour 1 follows hour 24 of
// the day before, day 1 follows day 365 (366 after a year divisible by 4).
// The year itself is not compared.
bool followsInSequence(const HourStamp& stamp, const HourStamp& lastGood);

// A fatal error of the hourly input, found while reading and resolving a
// case-hour: the end of the input.  The reader gives it in the hour's
// place, and the writer reports it there, after every hour before it has
// been written.
struct HourInputError {
    enum class Kind {
        meteorologicalFormat,  // unconvertible field in file 7; `lastGood`
        emissionsFormat,       // unconvertible field in file 8; `lastGood`
        timeDisagreement,      // the emissions record of `emissionsStamp` is not the meteorological hour's
        noValidValue,          // required `field` missing, and the EXECUTE data card's value out of range
    };
    Kind kind = Kind::meteorologicalFormat;
    HourStamp lastGood;
    HourStamp emissionsStamp;
    const char* field = "";  // as the message names it
    // The record and the field at fault, for the diagnostic.
    common::InputError at;
};

// One case-hour as the reading and resolving give it to the evaluation and
// to the writers: the hour's weather and emissions, everything its
// evaluation reads besides the site, so that hours can be evaluated apart
// from the reading, and what the writers report of it.
struct HourInput {
    std::int32_t caseHour = 0;  // from 1
    HourStamp stamp;
    // After the substitution of missing values, before the per-hour
    // defaults of the evaluation.
    HourlyWeather weather;
    std::int32_t missingDataCode = 0;
    bool sequenceInterrupted = false;
    // The optional weather values that were missing and replaced (bit k
    // for the k-th of the seven, turbulenceIntensityY first), and the
    // emission values that were; for the run summary.
    std::uint32_t optionalSubstituted = 0;
    std::int32_t emissionsSubstituted = 0;
    // The hour's values of every stack: with PR024 1 from the emissions
    // file (after substitution), otherwise those of the STACKS section.
    StackEmissions emissions{};
    // The case-hours the meteorological file holds in all, as far as its
    // size tells after this hour (0 when it does not): for progress reports.
    std::int64_t expectedHours = 0;
};

// Which of the seven optional weather values the run uses, in the order of
// HourInput::optionalSubstituted (turbulence intensity y first, the second
// wind speed last).
std::array<bool, 7> optionalValuesUsed(const ModelParameters& parameters);

// The previous good values, which replace missing ones.
struct PreviousGoodValues {
    HourlyWeather weather;       // at first the EXECUTE data card
    StackEmissions emissions{};  // at first the STACKS section's values
};

// The substitution of missing values in a case-hour, in the order and with
// the missing data code of the hourly loop: missing required weather values
// take the previous good value and add their digit to the code (the wind
// speed is then raised to 1 m/s; with PR011 1 a stable hour's mixing height
// is 9999); missing optional values take the previous good value without
// code; with PR024 1, each stack's missing emission values take the
// previous good ones.  The hour's values then become the previous good
// values.  Returns the name of a required field that is missing while its
// previous good value (still the EXECUTE data card's) is out of range, and
// nullptr otherwise; nothing after that field is substituted then.
const char* substituteMissingValues(HourInput& hour, PreviousGoodValues& previous, std::int32_t stackCount,
                                    const ModelParameters& parameters);

// Reads and resolves the case-hours of file 7 (and of file 8 when PR024 is
// 1) one after another, in order.  The files are opened when first read.
class HourReader {
public:
    enum class Outcome { hour, endOfData, inputError };

    // `executeCard` is the converted EXECUTE data card.
    HourReader(common::FileSet& files, const ModelParameters& parameters, const StackSet& stacks,
               const HourlyWeather& executeCard);

    // The next case-hour into `hour`: `hour` when it is complete,
    // `endOfData` at the end of either file (the case-hour is not
    // evaluated), `inputError` when reading or resolving it ended in the
    // fatal error `error`, which ends the input.  The hour is then not
    // evaluated; its `sequenceInterrupted` tells whether the sequence
    // warning precedes the error's messages.  `error` is set only then.
    Outcome next(HourInput& hour, HourInputError& error);

private:
    common::FileSet& files_;
    // The two files once opened, so that reading an hour never waits for
    // the table of files while another step opens one (the concentration
    // file, whose truncation can take milliseconds).
    common::TextInput* meteorological_ = nullptr;
    common::TextInput* emissions_ = nullptr;
    const ModelParameters& parameters_;
    std::int32_t stackCount_;
    PreviousGoodValues previous_;
    StackEmissions stackTable_;
    HourStamp lastGood_;
    std::int32_t caseHour_ = 0;
};

}  // namespace model
