#include "results/exceedances.hpp"

namespace results {

std::vector<Exceedance> findExceedances(const DesignValues& values, std::int32_t receptors, float threshold) {
    std::vector<Exceedance> found;
    for (std::size_t s = 0; s < values.series.size(); ++s) {
        const Series& series = values.series[s];
        if (series.kind != SeriesKind::block) continue;
        for (std::size_t p = 0; p < series.periods.size(); ++p)
            for (std::int32_t r = 0; r < receptors; ++r) {
                const float value = series.value(p, r, receptors);
                if (microgramsPerCubicMetre(value) >= threshold)
                    found.push_back({s, static_cast<std::int32_t>(p), r, value});
            }
    }
    return found;
}

Table exceedanceTable(const model::Site& site, const DesignValues& values, const Timeline& timeline,
                      const std::vector<Exceedance>& exceedances, std::optional<double> molecularWeight) {
    Table table;
    table.columns = {{"series", ColumnKind::text},
                     {"averaging", ColumnKind::text},
                     {"date", ColumnKind::text},
                     {"receptor", ColumnKind::integer},
                     {"name", ColumnKind::text}};
    addValueColumn(table.columns, "value", molecularWeight);
    table.columns.push_back({"hours", ColumnKind::integer});
    table.columns.push_back({"short", ColumnKind::integer});
    const std::int32_t receptors = site.receptors.receptorCount;
    table.rows.reserve(exceedances.size());
    for (const Exceedance& exceedance : exceedances) {
        const Series& series = values.series[exceedance.series];
        const auto p = static_cast<std::size_t>(exceedance.period);
        std::vector<Cell> row;
        row.emplace_back(series.id);
        row.emplace_back(series.title);
        row.emplace_back(dateText(series.momentOf(p, exceedance.receptorIndex, receptors, timeline)));
        row.emplace_back(exceedance.receptorIndex + 1);
        row.emplace_back(receptorName(site, exceedance.receptorIndex));
        addValue(row, exceedance.value, molecularWeight);
        row.emplace_back(series.periods[p].count);
        row.emplace_back(series.periods[p].isShort() ? 1 : 0);
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace results
