#include "pre/preprocessor.hpp"

#include <array>
#include <span>
#include <string>

#include "common/hourly_weather.hpp"
#include "common/input_error.hpp"
#include "common/meteorological_record.hpp"
#include "common/numbers.hpp"

namespace pre {

namespace {

constexpr int dayRecordFile = 2;
constexpr int hourlyFile = 3;

void writeDay(common::TextOutput& out, const ConvertedDay& day) {
    for (std::int32_t h = 1; h <= hoursPerDay; ++h)
        common::writePreprocessedRecord(out, {day.year, day.day, h}, hourValues(day, static_cast<std::size_t>(h - 1)));
}

}  // namespace

common::RequiredWeatherValues hourValues(const ConvertedDay& day, std::size_t i) {
    return {day.windDirection[i], day.windSpeed[i], day.mixingHeight[i], day.stabilityClass[i],
            day.airTemperature[i]};
}

ConvertedDay convertDay(const DayRecord& record) {
    ConvertedDay converted;
    converted.year = record.year;
    converted.day = common::truncateToInteger(record.dayValue + 0.001f);
    for (std::size_t i = 0; i < hoursPerDay; ++i) {
        converted.windSpeed[i] = record.windSpeed[i] / 0.44707f;
        converted.airTemperature[i] = record.temperature[i] * 1.8f - 459.67f;
        converted.stabilityClass[i] = static_cast<float>(record.stabilityClass[i]);
        float direction = record.flowDirection[i] + 180.0f;
        if (direction > 360.0f) direction = direction - 360.0f;
        converted.windDirection[i] = direction;
        converted.mixingHeight[i] = record.mixingHeight[i][0];
    }
    return converted;
}

namespace {

// What the run has converted, for its summary: days, and the hourly values
// that the model will take as missing (by its valid ranges, with its
// default PR003 and PR011), by kind.
struct DayCounts {
    std::int32_t days = 0;
    std::array<std::int32_t, 5> missing{};  // direction, speed, mixing height, stability, temperature
    // The last valid stability class written, which the model takes for an
    // hour whose class is missing; 0 before the first (the model's comes
    // from its EXECUTE card, which prekobu does not see).
    std::int32_t lastStability = 0;
};

void countMissing(const ConvertedDay& day, DayCounts& counts) {
    using common::isValid;
    using common::WeatherField;
    for (std::size_t i = 0; i < hoursPerDay; ++i) {
        const common::HourlyWeather w = common::weatherAsReadBack(hourValues(day, i));
        // Stable hours need no mixing height (the default PR011): stable by the class
        // the model takes, the previous valid one where the hour's is missing.
        const bool classValid = isValid(WeatherField::stabilityClass, static_cast<float>(w.stabilityClass));
        if (classValid) counts.lastStability = w.stabilityClass;
        const std::int32_t taken = classValid ? w.stabilityClass : counts.lastStability;
        const bool stable = taken == 5 || taken == 6;
        if (!isValid(WeatherField::windDirection, w.windDirection)) ++counts.missing[0];
        if (!isValid(WeatherField::windSpeed1, w.windSpeed1)) ++counts.missing[1];
        if (!stable && !isValid(WeatherField::mixingHeight, w.mixingHeight)) ++counts.missing[2];
        if (!classValid) ++counts.missing[3];
        if (!isValid(WeatherField::airTemperature, w.airTemperature)) ++counts.missing[4];
    }
}

void summarise(common::RunSummary& summary, const DayCounts& counts) {
    static constexpr std::array<const char*, 5> names{"wind direction", "wind speed", "mixing height",
                                                      "stability class", "ambient temperature"};
    summary.set("days converted", std::to_string(counts.days));
    summary.set("hours written", std::to_string(counts.days * hoursPerDay));
    for (std::size_t k = 0; k < names.size(); ++k)
        summary.set(std::string("missing ") + names[k], std::to_string(counts.missing[k]));
}

// Skips and converts the days; returns at the end of the conversion or of
// the day-record file.
void convertDays(common::Program& run, common::UnformattedInput& dayFile, std::int32_t daysToSkip,
                 std::int32_t daysToConvert, DayCounts& counts) {
    std::array<std::byte, dayRecordBytes> bytes{};
    const std::span<std::byte> header(bytes.data(), headerRecordBytes);
    if (!dayFile.readRecord(header)) return;

    for (std::int32_t d = 1; d <= daysToSkip; ++d)
        if (!dayFile.readRecord(bytes)) return;

    // The hourly file is opened by its first record: a run that converts
    // nothing leaves it untouched.
    common::TextOutput* hourly = nullptr;
    for (std::int32_t d = 1; d <= daysToConvert; ++d) {
        if (!dayFile.readRecord(bytes)) return;
        const ConvertedDay day = convertDay(decodeDayRecord(bytes));
        if (hourly == nullptr) hourly = &run.files().textOutput(hourlyFile);
        writeDay(*hourly, day);
        counts.days += 1;
        countMissing(day, counts);
        summarise(run.summary(), counts);
    }
}

}  // namespace

void convertDayRecords(common::Program& run) {
    run.listing().write(R"~("1", 21X, "PREKOBU3.2            (DATED 89226)", /)~"_layout);

    static constexpr auto controlCard = "I5, I5"_layout;
    const common::ReadResult card = run.deck().readRequired(controlCard);
    const common::InputError cardAt = common::atLastCard(run.deck());
    const std::int32_t daysToSkip = card.integer(0);
    const std::int32_t daysToConvert = card.integer(1);

    DayCounts counts;
    summarise(run.summary(), counts);
    common::UnformattedInput& dayFile = run.files().unformattedInput(dayRecordFile);
    convertDays(run, dayFile, daysToSkip, daysToConvert, counts);
    if (counts.days > 0) return;
    // Nothing in the listing says so.
    if (daysToConvert <= 0) {
        common::InputError at = common::withField(cardAt, controlCard, 1);
        at.message = "no day was converted: the control card asks for " + std::to_string(daysToConvert) + " days";
        run.diagnostics().warning(at);
    } else {
        common::InputError at = common::atFile(dayRecordFile);
        const long days = dayFile.recordNumber() - 1;
        if (days < 0) {
            at.message = "no day was converted: the file holds no record";
        } else {
            at.message = "no day was converted: the file ends after its header record and " + std::to_string(days) +
                         " day record" + (days == 1 ? "" : "s") + ", with " + std::to_string(daysToSkip) +
                         " days to skip";
        }
        run.diagnostics().warning(at);
    }
}

int runPreprocessor(common::ProgramIo& io) { return common::runProgram(io, convertDayRecords); }

}  // namespace pre
