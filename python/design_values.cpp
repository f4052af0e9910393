// kobu.design_values: the table kobu-results writes as receptors.csv, made
// by kobu-results' own functions (computeDesignValues, receptorTable) over
// the arrays of a Dataset: its values, the clock of its records and its
// receptors.
#include <algorithm>
#include <cmath>
#include <set>
#include <variant>

#include "python/binding.hpp"
#include "results/design_values.hpp"
#include "results/site_geometry.hpp"
#include "results/tables.hpp"

namespace kobu_python {

namespace {

using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;
using IntArray = py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>;

// What the calculation reads, copied out of the numpy arrays. With the GIL released, another
// thread may then change or drop those arrays without affecting the result.
struct Request {
    results::Concentrations values;
    results::Timeline timeline;
    model::Site site;
    std::vector<std::int32_t> averages;
    std::int32_t ranks = 4;
    std::optional<float> threshold;
};

// The averages as kobu-results takes them: each a divisor of 24, the 1-hour
// values always among them, none but 1 for a file of running averages.
std::vector<std::int32_t> averagesOf(std::vector<std::int32_t> averages, std::int32_t window) {
    // Looked up in a set and not tested with a remainder, so 0 and negative numbers are refused
    // along with 5 or 48.
    static const std::set<std::int32_t> divisors{1, 2, 3, 4, 6, 8, 12, 24};
    for (const std::int32_t hours : averages)
        if (divisors.count(hours) == 0)
            throw py::value_error("averages: " + std::to_string(hours) + " hours does not divide 24");
    // Added whether or not the caller named it; sorting then brings duplicates together, as
    // std::unique removes only neighbours. {24, 3, 3} becomes {1, 3, 24}, and an empty list
    // becomes {1}.
    averages.push_back(1);
    std::sort(averages.begin(), averages.end());
    averages.erase(std::unique(averages.begin(), averages.end()), averages.end());
    // With 1 present and duplicates gone, a size above 1 means that a longer average was asked
    // for. A window of 8 thus accepts an empty list or {1}, and refuses {8} as well as {24}.
    if (window > 1 && averages.size() > 1)
        throw py::value_error("averages: the records are already " + std::to_string(window) +
                              "-hour running averages, and form no blocks");
    return averages;
}

// Each kind of cell by its own overload, so that a kind added to the table
// does not compile here until it is given its Python value.
struct CellObject {
    // An empty cell becomes None, which keeps it distinct from a value of 0 and from an empty
    // text.
    py::object operator()(std::monostate) const { return py::none(); }
    py::object operator()(std::int32_t value) const { return py::int_(value); }
    // Widening is exact, so Python shows the 32-bit value as it is: a cell of 0.1 arrives as
    // 0.10000000149011612.
    py::object operator()(float value) const { return py::float_(static_cast<double>(value)); }
    py::object operator()(double value) const { return py::float_(value); }
    py::object operator()(const std::string& value) const { return text(value); }
    // A value beyond 32-bit reals (a file of values above 3.4E32 g/m3).
    py::object operator()(const results::WideReal& value) const { return py::float_(value.value); }
};

py::object cellObject(const results::Cell& cell) { return std::visit(CellObject{}, cell); }

// The names go to Python as they stand here. There is no default case, so a compiler can warn of a
// kind left out; text leaves the switch for the final return.
const char* kindName(results::ColumnKind kind) {
    switch (kind) {
        case results::ColumnKind::integer: return "integer";
        case results::ColumnKind::real: return "real";
        case results::ColumnKind::coordinate: return "coordinate";
        case results::ColumnKind::text: break;
    }
    return "text";
}

}  // namespace

// The function checks the shapes, copies the arrays into a Request, computes the table without the
// GIL and turns it into Python lists. The checks come first because the copying uses plain
// pointers and indices, which would run past a shorter array.
void defineResults(py::module_& module) {
    module.def(
        "design_values",
        [](const FloatArray& chi, const IntArray& year, const IntArray& day, const IntArray& hour, bool dated,
           std::int32_t window, const std::vector<std::string>& names, const FloatArray& height, const FloatArray& x,
           const FloatArray& y, float sourceX, float sourceY, std::vector<std::int32_t> averages, std::int32_t ranks,
           std::optional<float> threshold) {
            if (chi.ndim() != 2) throw py::value_error("the concentrations: an array of time x receptor");
            const py::ssize_t records = chi.shape(0);
            const py::ssize_t receptors = chi.shape(1);
            if (records == 0) throw py::value_error("the dataset holds no records");
            // The receptor set is filled by index and not resized, so the count has to be within
            // its limit beforehand.
            if (receptors > model::maxReceptors)
                throw py::value_error("more than " + std::to_string(model::maxReceptors) + " receptors");
            // size() counts the elements whatever the shape, so a column of records x 1 passes
            // too.
            if (year.size() != records || day.size() != records || hour.size() != records)
                throw py::value_error("year, day and hour: one of each for every record");
            if (static_cast<py::ssize_t>(names.size()) != receptors || height.size() != receptors ||
                x.size() != receptors || y.size() != receptors)
                throw py::value_error("the receptors: a name, height, x and y for each of them");
            if (window < 1 || window > 24) throw py::value_error("window: 1 to 24 hours");
            if (ranks < 1 || ranks > 10) throw py::value_error("ranks: 1 to 10");
            // Written as the negation of what is allowed, so that NaN and infinity are refused
            // together with negative levels. No threshold at all is accepted.
            if (threshold && !(std::isfinite(*threshold) && *threshold >= 0.0f))
                throw py::value_error("threshold: a level of 0 ug/m3 or more");

            Request request;
            request.averages = averagesOf(std::move(averages), window);
            request.ranks = ranks;
            request.threshold = threshold;
            request.values.receptors = static_cast<std::int32_t>(receptors);
            request.values.records = static_cast<std::int32_t>(records);
            // Row order is kept: receptor r of record k, both from 0, lands at k * receptors + r.
            request.values.chi.assign(chi.data(), chi.data() + records * receptors);
            model::ReceptorSet& set = request.site.receptors;
            set.receptorCount = static_cast<std::int32_t>(receptors);
            for (std::size_t r = 0; r < static_cast<std::size_t>(receptors); ++r) {
                set.receptorName[r] = names[r];
                set.receptorHeight[r] = height.data()[r];
                set.receptorX[r] = x.data()[r];
                set.receptorY[r] = y.data()[r];
            }
            request.site.stacks.sourceX = sourceX;
            request.site.stacks.sourceY = sourceY;
            // The clock of each record is its last hour: a dated timeline
            // takes the hours before the first record's from the file it was
            // dated by, which the design values never look at.
            std::vector<model::HourStamp> hours(static_cast<std::size_t>(window - 1));
            // The window - 1 blank stamps in front shift record k to index k + window - 1, where
            // its last hour belongs. With a window of 8, 100 records give 107 stamps, the number
            // recordTimeline asks for when it dates a file.
            for (py::ssize_t k = 0; k < records; ++k) hours.push_back({year.data()[k], day.data()[k], hour.data()[k]});
            request.timeline = dated ? results::Timeline::dated(hours, request.values.records, window)
                                     : results::Timeline::counted(request.values.records, window);

            results::Table table;
            {
                // From here to the end of the block only C++ values are used. `table` is declared
                // outside, so that it is still there when the GIL is held again and the Python
                // objects are made.
                py::gil_scoped_release free;
                const results::DesignValues values = results::computeDesignValues(
                    request.values, request.timeline, request.averages, request.ranks, request.threshold);
                const std::vector<results::XY> points =
                    results::receptorPoints(request.site, results::placementOf(request.site, 0.0, 0.0));
                table = results::receptorTable(request.site, points, values, request.timeline);
            }
            py::list columns;
            py::list kinds;
            py::list cells;
            // The table is held by rows and handed over by columns: cells[c][r] in Python is
            // rows[r][c] here. The index is not checked, so each row must have a cell for every
            // column.
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                columns.append(table.columns[c].name);
                kinds.append(kindName(table.columns[c].kind));
                py::list column;
                for (const std::vector<results::Cell>& row : table.rows) column.append(cellObject(row[c]));
                cells.append(column);
            }
            // Three lists in step: entry c of each describes the same column.
            py::dict d;
            d["columns"] = columns;
            d["kinds"] = kinds;
            d["cells"] = cells;
            return d;
        },
        py::arg("chi"), py::arg("year"), py::arg("day"), py::arg("hour"), py::arg("dated"), py::arg("window"),
        py::arg("names"), py::arg("height"), py::arg("x"), py::arg("y"), py::arg("source_x"), py::arg("source_y"),
        py::arg("averages"), py::arg("ranks"), py::arg("threshold"));
}

}  // namespace kobu_python
