#include "pre/preprocessor.hpp"

#include <span>

#include "common/numbers.hpp"

namespace pre {

namespace {

constexpr int dayRecordFile = 2;
constexpr int hourlyFile = 3;

void writeDay(records::TextOutput& out, const ConvertedDay& day) {
    for (std::int32_t h = 1; h <= hoursPerDay; ++h) {
        const auto i = static_cast<std::size_t>(h - 1);
        out.write(R"~(I2, I3, I2, 1X, F6.0, F6.1, F6.0, F6.0, F6.1)~"_layout, day.year, day.day, h,
                  day.windDirection[i], day.windSpeed[i], day.mixingHeight[i], day.stabilityClass[i],
                  day.airTemperature[i]);
    }
}

}  // namespace

ConvertedDay convertDay(const DayRecord& record) {
    ConvertedDay converted;
    converted.year = record.year;
    converted.day = records::truncateToInteger(record.dayValue + 0.001f);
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

void convertDayRecords(records::Program& run) {
    run.listing().write(R"~("1", 21X, "PREKOBU3.2            (DATED 89226)", /)~"_layout);

    const records::ReadResult card = run.deck().readRequired("I5, I5"_layout);
    const std::int32_t daysToSkip = card.integer(0);
    const std::int32_t daysToConvert = card.integer(1);

    records::UnformattedInput& dayFile = run.files().unformattedInput(dayRecordFile);
    std::array<std::byte, dayRecordBytes> bytes{};
    const std::span<std::byte> header(bytes.data(), headerRecordBytes);
    if (!dayFile.readRecord(header)) return;

    for (std::int32_t d = 1; d <= daysToSkip; ++d)
        if (!dayFile.readRecord(bytes)) return;

    // The hourly file is opened by its first record: a run that converts
    // nothing leaves it untouched.
    records::TextOutput* hourly = nullptr;
    for (std::int32_t d = 1; d <= daysToConvert; ++d) {
        if (!dayFile.readRecord(bytes)) return;
        const ConvertedDay day = convertDay(decodeDayRecord(bytes));
        if (hourly == nullptr) hourly = &run.files().textOutput(hourlyFile);
        writeDay(*hourly, day);
    }
}

int runPreprocessor(records::ProgramIo& io) { return records::runProgram(io, convertDayRecords); }

}  // namespace pre
