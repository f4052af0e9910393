// The background concentration: what the air holds from sources outside
// the deck, added to every hour of the model's values before any average is
// formed, so that every design value, map and table is of the total.
// Either one value for every hour (--background X), or a value for each
// hour from a CSV file of the meteorological file's year, day and hour
// (--background-file F):
//
//   year,day,hour,background_ugm3
//   88,1,1,12.5
//
// The heading row is optional; blank lines and lines beginning with "#" are
// passed over.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "results/design_values.hpp"
#include "results/timeline.hpp"

namespace results {

class Background {
public:
    Background() = default;
    // One value, ug/m3, for every hour.
    static Background constant(float microgramsPerCubicMetre);
    // The hours of a file (throws InputFailure for a file that cannot be
    // read, a line that is not year,day,hour,value, a value that is
    // negative or not finite, an hour given twice).
    static Background fromFile(const std::string& path);

    bool empty() const { return !constant_ && path_.empty(); }
    bool fromFile() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::optional<float> constantValue() const { return constant_; }

    // The background of each record of a run, g/m3: the value in ug/m3 as
    // the float nearest to its millionth.  Throws InputFailure, naming the
    // hour, when the file has no value for an hour of the run, or when the
    // records carry no dates (no meteorological file) or are running
    // averages.
    std::vector<float> perRecord(const Timeline& timeline, const std::string& runName) const;

private:
    std::optional<float> constant_;
    std::string path_;
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, float> hourly_;  // ug/m3 by year, day, hour
};

// `background` (g/m3, one a record) added to every receptor's value of its
// record, in 32-bit arithmetic.
void addBackground(Concentrations& values, const std::vector<float>& background);

// g/m3 for a value given in ug/m3.
float gramsPerCubicMetre(float microgramsPerCubicMetre);

}  // namespace results
