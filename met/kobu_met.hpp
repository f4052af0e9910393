// The program kobu-met as a library entry: hourly surface observations
// (TMY3, EPW or a plain CSV) and mixing heights into the day-record weather
// file that prekobu reads, or directly into the hourly meteorological file
// that kobu reads.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "met/preparation.hpp"

namespace met {

// Exit status 0 when done, 1 after a run-time error (an output that cannot
// be written), 2 after a bad option or an input that cannot be used.
// Messages for people and the run summary go to `err`; --help and
// --version to `out`.
int runMet(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The page written beside an output: its name with ".html" after it.
std::string pagePath(const std::string& output);

// Writes the day-record file of `run` to `path`.
void writeDayRecords(const std::string& path, const Preparation& run);

// Writes the hourly meteorological file of `records` to `path`, record by
// record as prekobu writes them.
void writeHourlyFile(const std::string& path, const std::vector<HourlyRecord>& records);

// The run summary: its heading and lines, the wall time last when given.
std::string summaryText(const Preparation& run, const std::string& input, std::optional<double> seconds);

}  // namespace met
