#include "site/receptors.hpp"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <string_view>

#include "model/sources.hpp"
#include "tools/csv.hpp"
#include "tools/number_text.hpp"
#include "tools/text.hpp"

namespace site {

namespace {

using tools::trimmed;

double needNumber(const CsvLine& line, std::size_t field, const std::string& what, const std::string& path) {
    const auto value = tools::parsedNumber(line.fields[field]);
    if (!value) throw SiteError(what + " \"" + line.fields[field] + "\" is not a number", Place{path, line.line});
    return *value;
}

// 0.5 -> "0.5", 10 -> "10", 2.25 -> "2.25".
std::string shortNumber(double value) { return tools::decimalText(value, 3); }

int decimalsOf(double value) {
    const std::string text = shortNumber(value);
    const auto point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

}  // namespace

std::vector<CsvLine> readCsv(const std::string& path, std::size_t numericField) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SiteError("cannot open the file", Place{path, 0});
    std::vector<CsvLine> lines;
    tools::CsvReader reader(in, true);
    while (const std::optional<tools::CsvRecord> record = reader.next()) {
        CsvLine csv{record->line, record->text, {}, {}};
        for (const tools::CsvField& field : record->fields) {
            csv.fields.push_back(field.quoted ? field.text : trimmed(field.text));
            csv.starts.push_back(field.start);
        }
        if (lines.empty() && numericField < csv.fields.size() && !tools::parsedNumber(csv.fields[numericField]) &&
            !csv.fields[numericField].empty() && std::isalpha(static_cast<unsigned char>(csv.fields[numericField][0])))
            continue;  // the heading
        lines.push_back(std::move(csv));
    }
    return lines;
}

std::vector<Receptor> ringReceptors(const RingsSpec& rings, Point source) {
    std::vector<Receptor> receptors;
    for (const double radiusKm : rings.radiiKm) {
        for (int k = 1; k <= rings.bearings; ++k) {
            const double bearing = 360.0 * k / rings.bearings;
            const double radians = bearing * (3.14159265358979323846 / 180.0);
            const double metres = radiusKm * 1000.0;
            const std::string degrees = bearing == std::floor(bearing) ? fmt::format("{:03d}", static_cast<int>(bearing))
                                                                       : fmt::format("{:05.1f}", bearing);
            receptors.push_back({{source.x + metres * std::sin(radians), source.y + metres * std::cos(radians)},
                                 "R" + shortNumber(radiusKm) + "KM" + degrees,
                                 {}});
        }
    }
    return receptors;
}

std::vector<Receptor> gridReceptors(const GridSpec& grid, Point source) {
    std::vector<Receptor> receptors;
    const int reach = static_cast<int>(std::floor(grid.radiusKm / grid.spacingKm + 1e-9));
    const int decimals = std::min(decimalsOf(grid.spacingKm), 3);
    const auto offset = [decimals](char positive, char negative, double km) {
        return fmt::format("{}{:.{}f}", km < 0.0 ? negative : positive, std::abs(km), decimals);
    };
    for (int j = reach; j >= -reach; --j) {
        for (int i = -reach; i <= reach; ++i) {
            if (i == 0 && j == 0) continue;
            const double east = i * grid.spacingKm;
            const double north = j * grid.spacingKm;
            if (std::hypot(east, north) > grid.radiusKm * (1.0 + 1e-12)) continue;
            receptors.push_back({{source.x + east * 1000.0, source.y + north * 1000.0},
                                 "GRID " + offset('E', 'W', east) + " " + offset('N', 'S', north),
                                 {}});
        }
    }
    return receptors;
}

std::vector<Receptor> csvReceptors(const CsvSpec& csv, const CoordinateFrames& frames) {
    std::vector<Receptor> receptors;
    std::vector<Point> points;
    for (const CsvLine& line : readCsv(csv.path, 0)) {
        const Place place{csv.path, line.line};
        if (line.fields.size() < 3) throw SiteError("a receptor line holds x,y,name", place);
        const double x = needNumber(line, 0, "x", csv.path);
        const double y = needNumber(line, 1, "y", csv.path);
        // A name may hold commas: quoted, or the rest of the line after the
        // second comma.
        const std::string name = line.fields.size() == 3 ? line.fields[2] : trimmed(line.text.substr(line.starts[2]));
        if (name.size() > maxNameLength)
            throw SiteError("the receptor name \"" + name + "\" is longer than 31 characters", place);
        if (!isCardText(name))
            throw SiteError("the receptor name \"" + name + "\" holds a character other than printable ASCII",
                            place);
        points.push_back({x, y});
        receptors.push_back({{}, name, place});
    }
    frames.demToDeck(points);
    for (std::size_t i = 0; i < receptors.size(); ++i) {
        if (!std::isfinite(points[i].x))
            throw SiteError("the receptor cannot be placed in the deck's coordinate system", receptors[i].place);
        receptors[i].deck = points[i];
    }
    return receptors;
}

std::vector<StackCard> readStacks(const std::string& path) {
    std::vector<StackCard> stacks;
    for (const CsvLine& line : readCsv(path, 1)) {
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
        float* into[] = {&stack.height, &stack.diameter, &stack.velocity, &stack.temperature, &stack.rate};
        for (std::size_t k = 0; k < 5; ++k) *into[k] = static_cast<float>(needNumber(line, k + 1, what[k], path));
        stacks.push_back(stack);
        if (stacks.size() > static_cast<std::size_t>(model::maxStacks))
            throw SiteError("more than 35 stacks; the model takes at most 35", place);
    }
    return stacks;
}

}  // namespace site
