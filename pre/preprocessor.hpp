// prekobu: turns the day records of a weather file (file 2) into the hourly
// meteorological records that the model reads (file 3), 24 per day.
#pragma once

#include <array>
#include <cstdint>

#include "common/meteorological_record.hpp"
#include "common/program.hpp"
#include "pre/day_records.hpp"

namespace pre {

// The program's entry: banner, control card, conversion, program stop
// (status 0), or a run-time error of the record layer (status 1).
int runPreprocessor(common::ProgramIo& io);

// The body run by the entry: banner, control card, header record, the days
// skipped and the days converted.
void convertDayRecords(common::Program& run);

// One day in the units of the hourly meteorological file: wind direction the
// wind blows from (degrees), wind speed (miles per hour), mixing height (m),
// stability class (as a real) and air temperature (degrees Fahrenheit).
struct ConvertedDay {
    std::int32_t year = 0;
    std::int32_t day = 0;
    std::array<float, hoursPerDay> windDirection{};
    std::array<float, hoursPerDay> windSpeed{};
    std::array<float, hoursPerDay> mixingHeight{};
    std::array<float, hoursPerDay> stabilityClass{};
    std::array<float, hoursPerDay> airTemperature{};
};

ConvertedDay convertDay(const DayRecord& record);

// The hour of index `i` (from 0) of `day`, as the hourly record holds it.
common::RequiredWeatherValues hourValues(const ConvertedDay& day, std::size_t i);

}  // namespace pre
