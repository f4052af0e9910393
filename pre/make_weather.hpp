// make-weather: writes a day-record weather file of synthetic weather for
// prekobu, for tests, examples and benchmarks.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace pre {

// Runs the tool on its command-line arguments (without the program name):
//   make-weather OUTPUT [--year YY] [--days N] [--seed S] [--start-day D]
// Returns 0 when the file was written (a summary line on `out`), 0 after
// --help (the usage on `out`), 2 on bad arguments (the problem and the usage
// on `err`), 1 when the file cannot be written (the problem on `err`).
int runMakeWeather(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace pre
