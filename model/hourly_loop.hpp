// The EXECUTE section: the EXECUTE data card and the loop over the case-hours
// of the hourly meteorological file.
#pragma once

#include "model/hourly_weather.hpp"
#include "model/run.hpp"

namespace model {

// Reads the EXECUTE data card (the first previous good values of the hourly
// weather) and converts it with the run's PR003.  A card that cannot be
// read stops the program with the format error of the meteorological data.
HourlyWeather readExecuteDataCard(ModelRun& run);

// Reads the EXECUTE data card, then every case-hour of file 7 (and of file 8
// when PR024 is 1) until the hourly data end; substitutes missing values,
// lists the hours and evaluates each.  Fatal errors stop the program.
void runHourlyLoop(ModelRun& run);

}  // namespace model
