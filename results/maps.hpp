// The maps of a run: one per series and rank (the period: one), each with
// the receptors' values in ug/m3 and its contour levels; the isopleths are
// added by GDAL (results/gis.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "results/design_values.hpp"
#include "results/forms.hpp"
#include "results/gis.hpp"
#include "results/tables.hpp"

namespace results {

struct ValueMap {
    std::size_t series = 0;
    std::int32_t rank = 1;
    std::string id;     // valueId: "avg24h_rank1", "period"
    std::string title;  // "highest 24-hour", "2nd highest 24-hour", "period mean"
    std::vector<double> values;  // ug/m3, per receptor; 0 where the rank has no value
    std::vector<std::string> when;  // per receptor: the date of its value, for people; empty for none
    std::vector<double> levels;
    bool inReport = false;       // drawn in the report (with filled areas between the levels)
    // Its values fit the 32-bit grids: false for a value beyond the largest
    // 32-bit real (a file of values above 3.4E32 g/m3), which gets no grid
    // and no isopleths.
    bool fitsGrid = true;
    bool hasIsopleths = false;
    Isopleths isopleths;
};

// Every series and rank, in the order of the series.  `levels`: the levels
// asked for (ug/m3), or empty for each map's own round levels
// (tools::niceLevels).  The report
// shows rank 1 of the block series, the period, and the daily maxima at
// rank `ranks` (the design value of daily maxima).
std::vector<ValueMap> valueMaps(const DesignValues& values, std::int32_t receptors,
                                const std::vector<double>& levels, const Timeline& timeline);

// One map per form, of the form's values (0 where a receptor has none),
// every one in the report.
std::vector<ValueMap> formMaps(const std::vector<FormValues>& forms, const std::vector<double>& levels);

// "highest", "2nd highest", ...
std::string rankWords(std::int32_t rank);

}  // namespace results
