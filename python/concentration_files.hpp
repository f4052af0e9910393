// Concentration files for the module: read by the suite's codec into one
// array of receptor values and one of record headers, their records dated
// as kobu-results dates them, and arrays written back as a concentration
// file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/unformatted.hpp"
#include "python/binding.hpp"
#include "results/timeline.hpp"

namespace kobu_python {

struct ConcentrationRecords {
    std::int32_t receptors = 0;
    std::int32_t records = 0;
    std::vector<float> chi;             // g/m3: [record * receptors + receptor - 1]
    std::vector<std::int32_t> headers;  // MIX, DIR, STAB, SPD of each record: [record * 4 + k]
};

// The records of the concentration file `file` (`name` names it in
// messages).  `deck`, when given, is the deck's receptor count, which every
// record must hold; without it every record must hold the first's.  A file the codec cannot read is a kobu.RunError, a file
// of another count than the deck's a kobu.InputError.  `bytes`, the size of
// the file when it is known, spares the values' growing.
ConcentrationRecords decodeConcentrations(common::UnformattedInput& file, const std::string& name,
                                          std::optional<std::int32_t> deck, std::string_view program,
                                          std::uintmax_t bytes = 0);

// The stamps (year, day, hour) of the first `needed` records of the hourly
// meteorological file `met` (all of them when `needed` is none), each record
// read whole as the model reads it.  A file that cannot be opened is a
// kobu.RunError; one that has a record it cannot read before the hours
// needed, or fewer hours than needed, a kobu.InputError.
std::vector<common::HourStamp> meteorologicalHours(const std::string& met, std::optional<std::int32_t> needed,
                                                   std::string_view program);

// When each of `records` records happened: record k holds the `window`-hour
// running average ending at case-hour k + window - 1, dated by `hours` (the
// stamps of the meteorological file's records, at least records + window - 1
// of them; see meteorologicalHours) when they are given, counted otherwise.
// Too few hours are a kobu.InputError naming `met`.
results::Timeline recordTimeline(std::int32_t records, std::int32_t window,
                                 const std::optional<std::vector<common::HourStamp>>& hours, const std::string& met,
                                 std::string_view program);

// The timeline as arrays: year, day, hour (the clock of each record),
// case_hour, date (kobu-results' text), and dated and window.
py::dict timelineOf(const results::Timeline& timeline);

// The records as arrays: chi (records x receptors, handed over without a
// copy) and mix, dir, stab, spd.
void putRecords(py::dict& into, ConcentrationRecords&& records);

}  // namespace kobu_python
