/*
 * Lists the block values that reach a threshold and writes them as CSV lines. findExceedances
 * scans finished series and records where each value lies; writeExceedances takes that list, looks
 * the series and periods up again by index, and adds names, dates and optional columns. Both must
 * therefore be given the same DesignValues.
 */
#include "results/exceedances.hpp"

#include <fmt/format.h>

#include "results/tables.hpp"
#include "tools/csv.hpp"

namespace results {

std::vector<Exceedance> findExceedances(const DesignValues& values, std::int32_t receptors, float threshold) {
    std::vector<Exceedance> found;
    for (std::size_t s = 0; s < values.series.size(); ++s) {
        const Series& series = values.series[s];
        if (series.kind != SeriesKind::block) continue;
        for (std::size_t p = 0; p < series.periods.size(); ++p)
            for (std::int32_t r = 0; r < receptors; ++r) {
                const float value = series.value(p, r, receptors);
                // The same conversion and comparison as in rankReceptors, so the lines agree with
                // its counts. The value is stored unconverted, in g/m3.
                if (microgramsPerCubicMetre(value) >= threshold)
                    found.push_back({s, static_cast<std::int32_t>(p), r, value});
            }
    }
    return found;
}

void writeExceedances(std::ostream& out, const model::Site& site, const DesignValues& values, const Timeline& timeline,
                      const std::vector<Exceedance>& exceedances, std::optional<double> molecularWeight,
                      const ExceedanceContributions* contributions) {
    // The optional columns must be added here under the same conditions and in the same order as
    // in the rows below.
    std::string text = "series,averaging,date,receptor,name,value_ugm3";
    if (molecularWeight) text += ",value_ppb";
    text += ",hours,short";
    if (contributions)
        for (const std::string& group : contributions->groups) text += "," + tools::csvField(group + "_ugm3");
    text += "\n";
    const std::int32_t receptors = site.receptors.receptorCount;
    std::vector<std::string> names;
    for (std::int32_t r = 0; r < receptors; ++r) names.push_back(tools::csvField(receptorName(site, r)));
    // The dates of the blocks, each made once: every receptor's block ends
    // at the same hour.
    std::size_t datedSeries = values.series.size();
    // Holds one series at a time, an empty string meaning not yet made. As the list is ordered by
    // series, no date is made twice; starting datedSeries past the last index forces the first
    // fill.
    std::vector<std::string> dates;
    const std::size_t groups = contributions ? contributions->groups.size() : 0;
    for (std::size_t e = 0; e < exceedances.size(); ++e) {
        const Exceedance& exceedance = exceedances[e];
        const Series& series = values.series[exceedance.series];
        if (exceedance.series != datedSeries) {
            datedSeries = exceedance.series;
            dates.assign(series.periods.size(), std::string());
        }
        const auto p = static_cast<std::size_t>(exceedance.period);
        if (dates[p].empty()) dates[p] = dateText(series.momentOf(p, exceedance.receptorIndex, receptors, timeline));
        text += series.id;
        text += ',';
        text += tools::csvField(series.title);
        text += ',';
        text += dates[p];
        text += fmt::format(",{},", exceedance.receptorIndex + 1);
        text += names[static_cast<std::size_t>(exceedance.receptorIndex)];
        text += ',';
        text += cellText(concentrationCell(exceedance.value));
        if (molecularWeight) {
            text += ',';
            text += cellText(partsPerBillionCell(exceedance.value, *molecularWeight));
        }
        // Short is 1 when fewer than three quarters of the hours are present: 5 of 8 gives 20 <
        // 24, so 1; 6 of 8 gives 0.
        text += fmt::format(",{},{}", series.periods[p].count, series.periods[p].isShort() ? 1 : 0);
        for (std::size_t g = 0; g < groups; ++g) {
            text += ',';
            // Contributions are found by position in the list, so `exceedances` must keep the
            // order they were computed for.
            text += shortestDecimal(microgramsPerCubicMetre(contributions->values[e * groups + g]));
        }
        text += '\n';
        // Text is passed on once it exceeds 1 MiB, which bounds the memory held for long lists.
        if (text.size() > (1u << 20)) {
            out << text;
            text.clear();
        }
    }
    // Writes what remains, which is just the header when there are no exceedances.
    out << text;
}

}  // namespace results
