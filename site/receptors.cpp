/*
 * Makes receptors from rings, a grid or a CSV file, and stacks from a CSV file. Both kinds of file
 * pass through readCsv, which checks the file, drops a heading and returns the fields with their
 * line numbers; needNumber then turns fields into values. Ring and grid points are computed as
 * offsets in metres from the source, while file points are collected first and then moved together
 * from the DEM's coordinates to the deck's. Input that cannot be used throws SiteError, with file
 * and line where there is one; implausible stack values merely add a warning. No state is kept
 * between calls.
 */
#include "site/receptors.hpp"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "model/plausibility.hpp"
#include "model/sources.hpp"
#include "tools/csv.hpp"
#include "tools/number_text.hpp"
#include "tools/text.hpp"

namespace site {

namespace {

using tools::trimmed;

// The heading of each file, as the user guide gives it.
constexpr std::string_view receptorHeading[] = {"x", "y", "name"};
// The names must be in lower case, since readCsv lowers the file's fields before comparing. Their
// order is also the order in which the fields are read by index.
constexpr std::string_view stackHeading[] = {"name", "height", "diameter", "velocity", "temperature", "rate"};

// Joins the names with commas as they would stand in the file: "x,y,name".
std::string headingText(std::span<const std::string_view> heading) {
    std::string text;
    for (const std::string_view name : heading) text += (text.empty() ? "" : ",") + std::string(name);
    return text;
}

// The field must exist: callers check the number of fields first. On the file's first line the
// message also quotes the expected heading, because a misspelt heading is read as data and fails
// here.
double needNumber(const CsvLine& line, std::size_t field, const std::string& what, const std::string& path,
                  std::span<const std::string_view> heading) {
    const auto value = tools::parsedNumber(line.fields[field]);
    if (!value)
        throw SiteError(what + " \"" + line.fields[field] + "\" is not a number" +
                            (line.first ? "; a heading line reads " + headingText(heading) : ""),
                        Place{path, line.line});
    return *value;
}

// 0.5 -> "0.5", 10 -> "10", 2.25 -> "2.25".
std::string shortNumber(double value) { return tools::decimalText(value, 3); }

// Counts the digits after the point in the short form: 2.25 gives 2, 10 gives 0.
int decimalsOf(double value) {
    const std::string text = shortNumber(value);
    const auto point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// Whether the grid point (i, j) spacings east and north of the source lies
// within the grid's radius.
bool gridKeeps(const GridSpec& grid, double i, double j) {
    // The small allowance keeps points that lie exactly on the circle. With a spacing of 0.1 and a
    // radius of 0.3, 3 * 0.1 comes out just above 0.3 and would be dropped.
    return std::hypot(i * grid.spacingKm, j * grid.spacingKm) <= grid.radiusKm * (1.0 + 1e-12);
}

// Whole spacings that fit in the radius. 0.3 / 0.1 comes out just below 3, and without the 1e-9
// the floor would be 2. The result stays a double so that a huge ratio does not overflow an int.
double gridReach(const GridSpec& grid) { return std::floor(grid.radiusKm / grid.spacingKm + 1e-9); }

}  // namespace

const char* kindName(ReceptorKind kind) {
    switch (kind) {
        case ReceptorKind::ring: return "ring";
        case ReceptorKind::grid: return "grid";
        case ReceptorKind::file: return "file";
        case ReceptorKind::hill: return "hill";
    }
    // Reached only by a value outside the enumerators.
    return "file";
}

// Returns the data lines without the heading. `most` is the largest number of lines accepted, and
// `what` is that limit in words, such as the count followed by "stacks", for the messages.
std::vector<CsvLine> readCsv(const std::string& path, std::span<const std::string_view> heading, std::size_t most,
                             const std::string& what) {
    // A folder reads as no lines, a device such as /dev/zero as one line
    // without end: neither is a file of receptors or stacks.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) throw SiteError("cannot open the file: it does not exist", Place{path, 0});
    if (!std::filesystem::is_regular_file(status))
        throw SiteError("not a regular file (a folder, a device or a pipe); give a CSV file", Place{path, 0});
    // Checked before anything is read. If the size cannot be found, the test is passed over and
    // opening the file decides.
    if (const std::uintmax_t bytes = std::filesystem::file_size(path, error); !error && bytes > maxCsvBytes)
        throw SiteError(fmt::format("a file of {} bytes, more than kobu-site reads as a CSV ({}): the model takes at "
                                    "most {}",
                                    bytes, maxCsvBytes, what),
                        Place{path, 0});
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SiteError("cannot open the file", Place{path, 0});
    std::vector<CsvLine> lines;
    tools::CsvReader reader(in, true);
    bool first = true;
    while (const std::optional<tools::CsvRecord> record = reader.next()) {
        CsvLine csv{record->line, record->text, {}, {}, {}, first};
        // Quoted fields keep their spaces, others are trimmed. The start of each field and whether
        // it was quoted are kept because csvReceptors needs them for names with commas.
        for (const tools::CsvField& field : record->fields) {
            csv.fields.push_back(field.quoted ? field.text : trimmed(field.text));
            csv.starts.push_back(field.start);
            csv.quoted.push_back(field.quoted);
        }
        // The heading is known by its names alone: a first line of values
        // that do not read ("nan", "TBD") is an error, never a heading.
        const bool isHeading = first && csv.fields.size() == heading.size() &&
                               std::equal(heading.begin(), heading.end(), csv.fields.begin(),
                                          [](std::string_view name, const std::string& field) {
                                              return tools::lowerCase(trimmed(field)) == name;
                                          });
        // Cleared after the comparison, so a heading is recognised on the first record alone; a
        // repeated one further down is read as data.
        first = false;
        if (isHeading) continue;
        // Tested before the line is added and after a heading is skipped, so exactly `most` data
        // lines are accepted and the heading does not count.
        if (lines.size() == most)
            throw SiteError(fmt::format("more than {}: the model takes at most {}", what, what), Place{path, csv.line});
        lines.push_back(std::move(csv));
    }
    return lines;
}

// Goes round each radius in turn, clockwise.
std::vector<Receptor> ringReceptors(const RingsSpec& rings, Point source) {
    std::vector<Receptor> receptors;
    for (const double radiusKm : rings.radiiKm) {
        for (int k = 1; k <= rings.bearings; ++k) {
            // k starts at 1, so north comes last, as 360 and not 0: 36 bearings give 10, 20 up to
            // 360.
            const double bearing = 360.0 * k / rings.bearings;
            const double radians = bearing * (3.14159265358979323846 / 180.0);
            const double metres = radiusKm * 1000.0;
            // Whole bearings get three digits, others one decimal as well, padded to line up: with
            // 16 bearings the first is "022.5" and the fourth "090".
            const std::string degrees = bearing == std::floor(bearing) ? fmt::format("{:03d}", static_cast<int>(bearing))
                                                                       : fmt::format("{:05.1f}", bearing);
            // Bearings run clockwise from north, so the sine gives east and the cosine north. A
            // point at 0.5 km and 90 degrees is named R0.5KM090.
            receptors.push_back({{source.x + metres * std::sin(radians), source.y + metres * std::cos(radians)},
                                 "R" + shortNumber(radiusKm) + "KM" + degrees,
                                 {},
                                 ReceptorKind::ring});
        }
    }
    return receptors;
}

// Number of grid points without the source itself. A radius of two spacings gives 12: of the 25
// points in the square 13 are within the circle, less the centre.
double gridCount(const GridSpec& grid) {
    const double reach = gridReach(grid);
    // Beyond 1000 spacings the circle's area is a close enough count and spares a loop over four
    // million points. Written with a negation so that NaN also comes here and never reaches the
    // cast to int.
    if (!(reach <= 1000.0)) return 3.14159265358979323846 * reach * reach;
    const auto cells = static_cast<int>(reach);
    double count = 0.0;
    for (int j = -cells; j <= cells; ++j)
        for (int i = -cells; i <= cells; ++i)
            if ((i != 0 || j != 0) && gridKeeps(grid, i, j)) count += 1.0;
    return count;
}

std::vector<Receptor> gridReceptors(const GridSpec& grid, Point source) {
    // Counted before a single receptor is made, so a tiny spacing is refused at once and does not
    // fill the memory first.
    if (gridCount(grid) > model::maxReceptors)
        throw SiteError(fmt::format("a grid of {} km within {} km holds more receptors than the model takes ({})",
                                    grid.spacingKm, grid.radiusKm, model::maxReceptors));
    std::vector<Receptor> receptors;
    const auto reach = static_cast<int>(gridReach(grid));
    // As many decimals as the spacing has, so that neighbouring points get different names: a
    // spacing of 0.25 needs two.
    const int decimals = std::min(decimalsOf(grid.spacingKm), 3);
    const auto offset = [decimals](char positive, char negative, double km) {
        return fmt::format("{}{:.{}f}", km < 0.0 ? negative : positive, std::abs(km), decimals);
    };
    // Rows run from north to south and each row from west to east, as on a map.
    for (int j = reach; j >= -reach; --j) {
        for (int i = -reach; i <= reach; ++i) {
            // The source's own position holds no receptor; gridCount leaves it out too, and the
            // two tests must stay alike for the limit to be right.
            if ((i == 0 && j == 0) || !gridKeeps(grid, i, j)) continue;
            const double east = i * grid.spacingKm;
            const double north = j * grid.spacingKm;
            // With a spacing of 0.25, the point one step east and two north is named "GRID E0.25
            // N0.50". An offset of zero counts as E or N.
            receptors.push_back({{source.x + east * 1000.0, source.y + north * 1000.0},
                                 "GRID " + offset('E', 'W', east) + " " + offset('N', 'S', north),
                                 {},
                                 ReceptorKind::grid});
        }
    }
    return receptors;
}

// The file's x and y are in the DEM's coordinate system. All lines are parsed before any point is
// transformed, so an error in the text is reported ahead of one in the position.
std::vector<Receptor> csvReceptors(const CsvSpec& csv, const CoordinateFrames& frames) {
    std::vector<Receptor> receptors;
    std::vector<Point> points;
    const std::string most = std::to_string(model::maxReceptors) + " receptors";
    for (const CsvLine& line : readCsv(csv.path, receptorHeading, static_cast<std::size_t>(model::maxReceptors), most)) {
        const Place place{csv.path, line.line};
        if (line.fields.size() < 3) throw SiteError("a receptor line holds x,y,name", place);
        const double x = needNumber(line, 0, "x", csv.path, receptorHeading);
        const double y = needNumber(line, 1, "y", csv.path, receptorHeading);
        // A name may hold commas: quoted, or the rest of the line after the
        // second comma.
        if (line.fields.size() > 3 && line.quoted[2])
            throw SiteError("a receptor line holds x,y,name: after the quoted name \"" + line.fields[2] +
                                "\" come more fields",
                            place);
        const std::string name = line.fields.size() == 3 ? line.fields[2] : trimmed(line.text.substr(line.starts[2]));
        if (name.size() > maxNameLength)
            throw SiteError("the receptor name \"" + name + "\" is longer than 32 characters", place);
        if (!isCardText(name))
            throw SiteError("the receptor name \"" + name + "\" holds a character other than printable ASCII",
                            place);
        // points and receptors grow together, so the same index means the same line in the loop
        // after the transformation.
        points.push_back({x, y});
        receptors.push_back({{}, name, place, ReceptorKind::file});
    }
    // A copy is transformed, so that the message below can still show the coordinates as they
    // stand in the file.
    std::vector<Point> deck = points;
    frames.demToDeck(deck);
    for (std::size_t i = 0; i < receptors.size(); ++i) {
        // A position that is not finite must stop here, or it would go on into the distances and
        // the map.
        if (!std::isfinite(deck[i].x) || !std::isfinite(deck[i].y))
            throw SiteError(fmt::format("the receptor at {:.10g}, {:.10g} cannot be placed in the deck's coordinate "
                                        "system; a receptor file's x and y are in {}",
                                        points[i].x, points[i].y, frames.demCrsName()),
                            receptors[i].place);
        receptors[i].deck = deck[i];
    }
    return receptors;
}

// Problems of form throw and end the reading; a value that is readable but implausible leaves a
// warning and the stack is kept.
std::vector<StackCard> readStacks(const std::string& path, Diagnostics& diagnostics) {
    std::vector<StackCard> stacks;
    const std::string most = std::to_string(model::maxStacks) + " stacks";
    for (const CsvLine& line : readCsv(path, stackHeading, static_cast<std::size_t>(model::maxStacks), most)) {
        const Place place{path, line.line};
        if (line.fields.size() != 6)
            throw SiteError("a stack line holds name,height,diameter,velocity,temperature,rate", place);
        StackCard stack;
        stack.name = line.fields[0];
        if (stack.name.empty() || stack.name.size() > 4)
            throw SiteError("the stack name \"" + stack.name + "\" must have 1 to 4 characters", place);
        if (!isCardText(stack.name))
            throw SiteError("the stack name \"" + stack.name + "\" holds a character other than printable ASCII",
                            place);
        if (stack.name == "9999") throw SiteError("the stack name 9999 would end the STACKS section", place);
        const char* what[] = {"the stack height", "the diameter", "the exit velocity", "the temperature",
                              "the emission rate"};
        // The targets follow the file's columns after the name, in step with the labels in `what`;
        // field k + 1 goes to entry k. A new column has to be added to both arrays, the heading
        // and the two counts.
        float* into[] = {&stack.height, &stack.diameter, &stack.velocity, &stack.temperature, &stack.rate};
        for (std::size_t k = 0; k < 5; ++k)
            *into[k] = static_cast<float>(needNumber(line, k + 1, what[k], path, stackHeading));
        stacks.push_back(stack);
        // The model's own rules, so that the values are checked where they
        // were typed.
        for (const model::Implausible& problem : model::implausibleStack(stack.height, stack.velocity, stack.temperature))
            diagnostics.warning("stack " + stack.name + ": " + problem.text, place);
    }
    return stacks;
}

}  // namespace site
