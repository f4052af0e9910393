// The exceedances of a threshold: every 1-hour value and block at or above
// it, when and where, as the counts of receptors.csv count them (the block
// series only; short blocks included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/site.hpp"
#include "results/design_values.hpp"

namespace results {

struct Exceedance {
    std::size_t series = 0;  // of DesignValues::series
    std::int32_t period = 0;
    std::int32_t receptorIndex = 0;
    float value = 0.0f;  // g/m3
};

// In the order of the series, then of time, then of the receptors.
// `threshold` in ug/m3.
std::vector<Exceedance> findExceedances(const DesignValues& values, std::int32_t receptors, float threshold);

// Each exceedance's contribution of each group (g/m3), and the groups'
// names, for the columns "GROUP_ugm3".
struct ExceedanceContributions {
    std::vector<std::string> groups;
    std::vector<float> values;  // [exceedance * groups + group]
};

// exceedances.csv: series, averaging, date, receptor, name, value_ugm3 (and
// value_ppb with a molecular weight), hours present and short, then with
// contributions a column of each group's.  Written as it is made: a year of
// hours can give hundreds of thousands of lines.
void writeExceedances(std::ostream& out, const model::Site& site, const DesignValues& values, const Timeline& timeline,
                      const std::vector<Exceedance>& exceedances, std::optional<double> molecularWeight,
                      const ExceedanceContributions* contributions = nullptr);

}  // namespace results
