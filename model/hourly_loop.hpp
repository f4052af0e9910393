// The EXECUTE section: the EXECUTE data card and the loop over the case-hours
// of the hourly meteorological file.
#pragma once

#include "model/run.hpp"

namespace model {

// Reads the EXECUTE data card, then every case-hour of file 7 (and of file 8
// when PR024 is 1) until the hourly data end; substitutes missing values,
// lists the hours and evaluates each.  Fatal errors stop the program.
void runHourlyLoop(ModelRun& run);

}  // namespace model
