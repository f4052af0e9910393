/*
 * Lays design values out as tables of typed cells and writes such a table as comma-separated text.
 * Each table function first lists its columns, then pushes the cells of each row in the same
 * order. Cells and columns are matched by position alone, so a condition that adds a column needs
 * its twin where the cells are pushed. addValueColumn and addValue are such a pair, as are
 * receptorColumns and receptorCells. Numbers stay typed in the cells until cellText turns them
 * into text for writeCsv.
 */
#include "results/tables.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "tools/csv.hpp"
#include "tools/text.hpp"

namespace results {

// The float is tried first, so an ordinary value stays a float cell. 1E33 g/m3 is 1E39 ug/m3,
// above the largest float of about 3.4E38, so it overflows and is worked out again in 64 bits.
Cell concentrationCell(float gramsPerCubicMetre) {
    const float value = microgramsPerCubicMetre(gramsPerCubicMetre);
    if (std::isfinite(value)) return value;
    return WideReal{microgramsPerCubicMetreWide(gramsPerCubicMetre)};
}

// The suffix keeps the ranks of one series apart: id avg24h with rank 2 gives avg24h_rank2. The
// period has a single mean, so its rank is ignored.
std::string valueId(const Series& series, std::int32_t rank) {
    if (series.kind == SeriesKind::period) return series.id;
    return series.id + "_rank" + std::to_string(rank);
}

std::string receptorName(const model::Site& site, std::int32_t receptorIndex) {
    return tools::trimmed(site.receptors.receptorName[static_cast<std::size_t>(receptorIndex)]);
}

std::string stackCode(const model::Site& site, std::size_t stack) { return tools::trimmed(site.stacks.codeName[stack]); }

std::string pollutantName(const model::Site& site) { return tools::trimmed(site.stacks.pollutant); }

// The wide branch starts again from g/m3, because the ug/m3 float may already be infinite. With a
// weight of 48.9 the factor is 0.5, so 1E39 ug/m3 becomes 5E38 ppb, still beyond a float. The
// weight is a divisor and must not be zero.
Cell partsPerBillionCell(float gramsPerCubicMetre, double molecularWeight) {
    const float ppb = partsPerBillion(microgramsPerCubicMetre(gramsPerCubicMetre), molecularWeight);
    if (std::isfinite(ppb)) return ppb;
    return WideReal{microgramsPerCubicMetreWide(gramsPerCubicMetre) * 24.45 / molecularWeight};
}

// Pushes one cell, or two with a molecular weight. The same molecularWeight must go to
// addValueColumn, or the later cells of the row land under the wrong headings.
void addValue(std::vector<Cell>& row, float gramsPerCubicMetre, std::optional<double> molecularWeight) {
    row.push_back(concentrationCell(gramsPerCubicMetre));
    if (molecularWeight) row.push_back(partsPerBillionCell(gramsPerCubicMetre, *molecularWeight));
}

void addValueColumn(std::vector<Column>& columns, const std::string& name, std::optional<double> molecularWeight) {
    columns.push_back({name + "_ugm3", ColumnKind::real});
    if (molecularWeight) columns.push_back({name + "_ppb", ColumnKind::real});
}

namespace {

// The columns every table of the receptors begins with, and a receptor's
// cells in them.
std::vector<Column> receptorColumns() {
    return {{"receptor", ColumnKind::integer},
            {"name", ColumnKind::text},
            {"x", ColumnKind::coordinate},
            {"y", ColumnKind::coordinate},
            {"ground_m", ColumnKind::real}};
}

// r counts from 0 and indexes both the site's arrays and points, which must hold one point per
// receptor. The number shown is r + 1.
std::vector<Cell> receptorCells(const model::Site& site, const std::vector<XY>& points, std::int32_t r) {
    std::vector<Cell> row;
    row.emplace_back(r + 1);
    row.emplace_back(receptorName(site, r));
    row.emplace_back(points[static_cast<std::size_t>(r)].x);
    row.emplace_back(points[static_cast<std::size_t>(r)].y);
    row.emplace_back(site.receptors.receptorHeight[static_cast<std::size_t>(r)]);
    return row;
}

}  // namespace

// Goes through the series in the same order for the headings and again for each receptor. One rank
// of a 24-hour series with a molecular weight takes four columns: ug/m3, ppb, date and hours. One
// rank of a plain hourly series without it takes two: ug/m3 and date.
Table receptorTable(const model::Site& site, const std::vector<XY>& points, const DesignValues& values,
                    const Timeline& timeline, std::optional<double> molecularWeight) {
    Table table;
    table.columns = receptorColumns();
    for (std::size_t s = 0; s < values.series.size(); ++s) {
        const Series& series = values.series[s];
        if (series.kind == SeriesKind::period) {
            addValueColumn(table.columns, "period_mean", molecularWeight);
            table.columns.push_back({"period_hours", ColumnKind::integer});
            continue;
        }
        for (std::int32_t k = 1; k <= values.ranks[s].ranks; ++k) {
            const std::string id = valueId(series, k);
            addValueColumn(table.columns, id, molecularWeight);
            table.columns.push_back({id + "_date", ColumnKind::text});
            // A one-hour average has no count of hours worth a column, but a daily maximum gets
            // one whatever its hours. hasHours below repeats this test and must change with it.
            if (series.hours > 1 || series.kind == SeriesKind::dailyMaximum)
                table.columns.push_back({id + "_hours", ColumnKind::integer});
        }
        // An empty atOrAbove means that nothing was counted for this series. The rows test the
        // same vector before they push the count.
        if (!values.ranks[s].atOrAbove.empty())
            table.columns.push_back({series.id + "_at_or_above_threshold", ColumnKind::integer});
    }
    const std::int32_t receptors = site.receptors.receptorCount;
    for (std::int32_t r = 0; r < receptors; ++r) {
        std::vector<Cell> row = receptorCells(site, points, r);
        for (std::size_t s = 0; s < values.series.size(); ++s) {
            const Series& series = values.series[s];
            const ReceptorRanks& ranks = values.ranks[s];
            if (series.kind == SeriesKind::period) {
                // The period series is read at period 0 alone, and the next line takes its hours
                // from the first entry of periods, which therefore must not be empty.
                addValue(row, series.value(0, r, receptors), molecularWeight);
                row.emplace_back(series.periods.front().count);
                continue;
            }
            for (std::int32_t k = 1; k <= ranks.ranks; ++k) {
                const Ranked& ranked = ranks.at(r, k);
                const bool hasHours = series.hours > 1 || series.kind == SeriesKind::dailyMaximum;
                // A negative period marks a rank without a value. The empty cells stand for the
                // value, its ppb, the date and the hours, under the same conditions as the filled
                // ones, so that the columns after them stay aligned.
                if (ranked.period < 0) {
                    row.emplace_back();
                    if (molecularWeight) row.emplace_back();
                    row.emplace_back();
                    if (hasHours) row.emplace_back();
                    continue;
                }
                const auto p = static_cast<std::size_t>(ranked.period);
                addValue(row, ranked.value, molecularWeight);
                row.emplace_back(dateText(series.momentOf(p, r, receptors, timeline)));
                if (hasHours) row.emplace_back(series.periods[p].count);
            }
            if (!ranks.atOrAbove.empty()) row.emplace_back(ranks.atOrAbove[static_cast<std::size_t>(r)]);
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

// Every series shares one set of columns here, so a cell that does not apply is filled with empty
// text or 0 instead of being left out.
Table topTable(const model::Site& site, const std::vector<XY>& points, const DesignValues& values,
               const Timeline& timeline, std::optional<double> molecularWeight) {
    Table table;
    table.columns = {{"series", ColumnKind::text}, {"averaging", ColumnKind::text}, {"rank", ColumnKind::integer}};
    addValueColumn(table.columns, "value", molecularWeight);
    table.columns.insert(table.columns.end(), {{"receptor", ColumnKind::integer},
                                               {"name", ColumnKind::text},
                                               {"x", ColumnKind::coordinate},
                                               {"y", ColumnKind::coordinate},
                                               {"date", ColumnKind::text},
                                               {"hours", ColumnKind::integer},
                                               {"short", ColumnKind::integer}});
    const std::int32_t receptors = site.receptors.receptorCount;
    for (std::size_t s = 0; s < values.series.size(); ++s) {
        const Series& series = values.series[s];
        std::int32_t rank = 0;
        for (const TopValue& top : values.top[s]) {
            const auto p = static_cast<std::size_t>(top.period);
            const Period& period = series.periods[p];
            std::vector<Cell> row;
            row.emplace_back(series.id);
            row.emplace_back(series.title);
            // The rank is the place in values.top[s], starting from 1 again for each series, so
            // that list must already run from the highest value down.
            row.emplace_back(++rank);
            addValue(row, top.value, molecularWeight);
            row.emplace_back(top.receptorIndex + 1);
            row.emplace_back(receptorName(site, top.receptorIndex));
            row.emplace_back(points[static_cast<std::size_t>(top.receptorIndex)].x);
            row.emplace_back(points[static_cast<std::size_t>(top.receptorIndex)].y);
            // A mean over the whole period belongs to no single moment, so its date is empty text.
            row.emplace_back(series.kind == SeriesKind::period
                                 ? std::string()
                                 : dateText(series.momentOf(p, top.receptorIndex, receptors, timeline)));
            row.emplace_back(period.count);
            // Only a block series can be marked: the other kinds show 0 even when isShort() holds
            // for their period.
            row.emplace_back(series.kind == SeriesKind::block && period.isShort() ? 1 : 0);
            table.rows.push_back(std::move(row));
        }
    }
    return table;
}

// Rows go form by form, then by receptor: 2 forms and 100 receptors give 200 rows. Headings come
// from labels but cells from form.years, so both must list the same runs in the same order.
Table multiyearTable(const model::Site& site, const std::vector<FormValues>& forms,
                     const std::vector<std::string>& labels, std::optional<double> molecularWeight) {
    Table table;
    table.columns = {{"form", ColumnKind::text}, {"receptor", ColumnKind::integer}};
    addValueColumn(table.columns, "value", molecularWeight);
    for (const std::string& label : labels) {
        addValueColumn(table.columns, label, molecularWeight);
        table.columns.push_back({label + "_date", ColumnKind::text});
    }
    const std::int32_t receptors = site.receptors.receptorCount;
    for (const FormValues& form : forms) {
        for (std::int32_t r = 0; r < receptors; ++r) {
            const auto i = static_cast<std::size_t>(r);
            std::vector<Cell> row;
            row.emplace_back(form.form.id);
            row.emplace_back(r + 1);
            // An absent value takes as many cells as a present one, which keeps the row's width,
            // and they are empty so that absence does not read as a concentration of zero.
            const auto addOrNothing = [&](bool present, float value) {
                if (present) {
                    addValue(row, value, molecularWeight);
                } else {
                    row.emplace_back();
                    if (molecularWeight) row.emplace_back();
                }
            };
            addOrNothing(form.present[i] != 0, form.values[i]);
            for (const FormYear& year : form.years) {
                addOrNothing(year.present[i] != 0, year.values[i]);
                // A mean over a year has no hour of its own, so this form's dates stay blank even
                // where the run gives a value.
                const bool dated = year.present[i] != 0 && form.form.kind != FormKind::meanOfAnnualMeans;
                row.emplace_back(dated ? dateText(year.when[i]) : std::string());
            }
            table.rows.push_back(std::move(row));
        }
    }
    return table;
}

// Here the forms stand side by side in one row per receptor, and their ids become headings, so the
// ids must differ for the columns to be told apart.
Table formReceptorTable(const model::Site& site, const std::vector<XY>& points, const std::vector<FormValues>& forms,
                        std::optional<double> molecularWeight) {
    Table table;
    table.columns = receptorColumns();
    for (const FormValues& form : forms) addValueColumn(table.columns, form.form.id, molecularWeight);
    for (std::int32_t r = 0; r < site.receptors.receptorCount; ++r) {
        const auto i = static_cast<std::size_t>(r);
        std::vector<Cell> row = receptorCells(site, points, r);
        for (const FormValues& form : forms) {
            if (form.present[i] != 0) {
                addValue(row, form.values[i], molecularWeight);
            } else {
                row.emplace_back();
                if (molecularWeight) row.emplace_back();
            }
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::string cellText(const Cell& cell) {
    if (std::holds_alternative<std::int32_t>(cell)) return std::to_string(std::get<std::int32_t>(cell));
    if (std::holds_alternative<float>(cell)) return shortestDecimal(std::get<float>(cell));
    // Coordinates are the cells held as double, hence the fixed two decimals: 1234.5 becomes
    // 1234.50.
    if (std::holds_alternative<double>(cell)) return fmt::format("{:.2f}", std::get<double>(cell));
    if (std::holds_alternative<std::string>(cell)) return tools::csvField(std::get<std::string>(cell));
    if (const auto* wide = std::get_if<WideReal>(&cell)) {
        // Without a precision, to_chars needs at most 24 characters for a 64-bit real, so 32 are
        // enough. It writes no terminating zero, so the string ends at the returned pointer.
        char text[32];
        return std::string(text, std::to_chars(text, text + sizeof text, wide->value).ptr);
    }
    return "";
}

// Headings go out as they stand, while texts in the rows pass through csvField, so a column name
// must hold no comma, quote or line break. An empty cell still gets its comma, which keeps later
// fields in place.
void writeCsv(std::ostream& out, const Table& table) {
    for (std::size_t c = 0; c < table.columns.size(); ++c) out << (c ? "," : "") << table.columns[c].name;
    out << "\n";
    for (const std::vector<Cell>& row : table.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) out << (c ? "," : "") << cellText(row[c]);
        out << "\n";
    }
}

}  // namespace results
