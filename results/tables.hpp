// The tables of design values, as columns and rows that every writer shares:
// receptors.csv and top.csv, the attributes of the receptors layer and of
// the GeoJSON file.  Concentrations in ug/m3, named so in every column.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "model/site.hpp"
#include "results/design_values.hpp"
#include "results/forms.hpp"
#include "results/site_geometry.hpp"
#include "tools/number_text.hpp"

namespace results {

enum class ColumnKind {
    integer,     // std::int32_t
    real,        // float, written as the shortest decimal that reads back as the same float
    coordinate,  // double, metres to the centimetre
    text,        // std::string
};

struct Column {
    std::string name;
    ColumnKind kind = ColumnKind::real;
};

// A concentration in ug/m3 beyond the largest 32-bit real, from a file of
// values above 3.4E32 g/m3 (no run writes one): in a real column, written
// as the shortest decimal that reads back as the same 64-bit real.
struct WideReal {
    double value = 0.0;
};

// An empty cell (std::monostate) is a value that does not exist: a rank
// beyond the periods of the run.
using Cell = std::variant<std::monostate, std::int32_t, float, double, std::string, WideReal>;

// A concentration of the file (g/m3) as the tables show it, in ug/m3: a
// float, or a WideReal where the float would be infinite.
Cell concentrationCell(float gramsPerCubicMetre);

struct Table {
    std::vector<Column> columns;
    std::vector<std::vector<Cell>> rows;
};

using tools::decimalValue;
using tools::shortestDecimal;

// The name a series and rank give columns, layers and files: "avg24h_rank1",
// "period".
std::string valueId(const Series& series, std::int32_t rank);

// One row per receptor: number, name, x, y, ground height (m), then for
// every series the ranks with their dates and hours present (the period: its
// mean and hours; block series with a threshold: the count at or above it).
// With a molecular weight (--ppb), each value's column "..._ugm3" is
// followed by one of the same value in ppb, "..._ppb".
Table receptorTable(const model::Site& site, const std::vector<XY>& points, const DesignValues& values,
                    const Timeline& timeline, std::optional<double> molecularWeight = std::nullopt);
// The overall highest values of every series but the daily maxima: series,
// rank, value, receptor, name, x, y, date, hours present, and 1 in `short`
// for a block with fewer than three quarters of its hours.
Table topTable(const model::Site& site, const std::vector<XY>& points, const DesignValues& values,
               const Timeline& timeline, std::optional<double> molecularWeight = std::nullopt);

// The same in ppb for a gas of the molecular weight (partsPerBillion).
Cell partsPerBillionCell(float gramsPerCubicMetre, double molecularWeight);
// A concentration of the file (g/m3) as its cell in ug/m3
// (concentrationCell), and with a molecular weight its cell in ppb after it.
void addValue(std::vector<Cell>& row, float gramsPerCubicMetre, std::optional<double> molecularWeight);
// A value's column "NAME_ugm3", and with a molecular weight "NAME_ppb" after it.
void addValueColumn(std::vector<Column>& columns, const std::string& name, std::optional<double> molecularWeight);

// multiyear.csv: one row per form and receptor: form, receptor, the form's
// value, then for each run (`labels`, "run_N_YY") the value it gives the
// form and its date.  An empty value: the receptor has none.
Table multiyearTable(const model::Site& site, const std::vector<FormValues>& forms,
                     const std::vector<std::string>& labels, std::optional<double> molecularWeight);
// The receptors with the forms' values, for the GIS layers of several runs:
// number, name, x, y, ground height, then each form's value.
Table formReceptorTable(const model::Site& site, const std::vector<XY>& points, const std::vector<FormValues>& forms,
                        std::optional<double> molecularWeight);

// A cell as a field of a CSV file (writeCsv).
std::string cellText(const Cell& cell);

// As comma-separated values with a heading row (tools/csv.hpp: texts quoted
// where they must be, LF line ends).
void writeCsv(std::ostream& out, const Table& table);

// The receptor's name as the deck gives it, without the blanks around it
// (a deck may have one in column 41 before the name), so that it joins by
// name with what other tools write.  The bytes are the deck's: the CSV
// files keep them, pages and GIS files show them by tools::displayText.
std::string receptorName(const model::Site& site, std::int32_t receptorIndex);
// The same of a stack's code and of the pollutant.
std::string stackCode(const model::Site& site, std::size_t stack);
std::string pollutantName(const model::Site& site);

}  // namespace results
