// Helpers for the preprocessor's tests: day records, day-record files with
// faults put in by hand, whole prekobu runs and the hourly file they leave.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/unformatted.hpp"
#include "pre/day_records.hpp"
#include "pre/preprocessor.hpp"
#include "support/run_program.hpp"

namespace pre_testing {

// The listing of every run: the banner on a new page, a blank record.
inline const std::string bannerBytes =
    "\r\n\f\b \r" + std::string(21, ' ') + "PREKOBU3.2            (DATED 89226)\r\n\r\n";
inline const std::string stopLine = "Stop - Program terminated.\r\n";

// A day of ordinary weather: day `dayValue` of year `year`, class 4 all day,
// 2 m/s, 288 K, flow toward 90 degrees, 500 m (second height 900 m), and
// unused fields that hold something.
inline pre::DayRecord plainDay(std::int32_t year, float dayValue) {
    pre::DayRecord day;
    day.year = year;
    day.unused = -7;
    day.dayValue = dayValue;
    for (std::size_t h = 0; h < pre::hoursPerDay; ++h) {
        day.stabilityClass[h] = 4;
        day.windSpeed[h] = 2.0f;
        day.temperature[h] = 288.0f;
        day.unusedHourly[h] = 123456;
        day.flowDirection[h] = 90.0f;
        day.mixingHeight[h] = {500.0f, 900.0f};
    }
    return day;
}

inline std::vector<pre::DayRecord> plainDays(std::int32_t year, std::int32_t firstDay, std::int32_t count) {
    std::vector<pre::DayRecord> days;
    for (std::int32_t d = 0; d < count; ++d) days.push_back(plainDay(year, static_cast<float>(firstDay + d)));
    return days;
}

inline void writeDays(const std::string& path, const std::vector<pre::DayRecord>& days) {
    pre::writeDayRecordFile(path, {1, 2, 3, 4}, days);
}

// The framed bytes of records given raw, with the end byte when `closed`.
inline std::string framed(const std::vector<std::vector<std::byte>>& recordList, bool closed = true) {
    std::ostringstream out;
    common::UnformattedOutput file(out, 2);
    for (const auto& record : recordList) file.writeRecord(record);
    std::string bytes = out.str();
    if (closed) bytes += static_cast<char>(common::fileEndByte);
    return bytes;
}

inline std::vector<std::byte> dayBytes(const pre::DayRecord& day) {
    common::RecordBuilder builder;
    pre::encodeDayRecord(day, builder);
    return {builder.bytes().begin(), builder.bytes().end()};
}

inline std::vector<std::byte> headerBytes() { return std::vector<std::byte>(pre::headerRecordBytes); }

// The control card: daysToSkip and daysToConvert under I5, I5.
inline std::string card(int skip, int convert) {
    std::ostringstream text;
    text.width(5);
    text << skip;
    text.width(5);
    text << convert;
    text << "\n";
    return text.str();
}

struct Run {
    testing_support::ProgramResult result;
    bool hourlyWritten = false;
    std::vector<std::string> hourly;  // the records of file 3
};

// Runs prekobu with `deck` on day file `dayFile`, writing file 3 to `hourlyFile`.
inline Run runPre(const std::string& deck, const std::string& dayFile, const std::string& hourlyFile) {
    Run run;
    run.result = testing_support::runWithDeck(pre::runPreprocessor, deck, {dayFile, hourlyFile});
    run.hourlyWritten = std::filesystem::exists(hourlyFile);
    if (run.hourlyWritten) run.hourly = testing_support::lines(testing_support::readFile(hourlyFile));
    return run;
}

}  // namespace pre_testing
