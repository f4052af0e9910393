#include "site/receptors.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <system_error>

#include "model/sources.hpp"
#include "tools/number_text.hpp"

namespace site {

namespace {

std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return std::string(text);
}

std::optional<double> number(const std::string& text) {
    std::string_view view(text);
    if (!view.empty() && view.front() == '+') view.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (view.empty() || error != std::errc() || end != view.data() + view.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double needNumber(const CsvLine& line, std::size_t field, const std::string& what, const std::string& path) {
    const auto value = number(line.fields[field]);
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
    long lineNumber = 0;
    for (std::string text; std::getline(in, text);) {
        ++lineNumber;
        const std::string line = trimmed(text);
        if (line.empty() || line.front() == '#') continue;
        CsvLine csv{lineNumber, line, {}};
        for (std::size_t start = 0;;) {
            const auto comma = line.find(',', start);
            csv.fields.push_back(trimmed(std::string_view(line).substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (lines.empty() && numericField < csv.fields.size() && !number(csv.fields[numericField]) &&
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
            char degrees[16];
            if (bearing == std::floor(bearing)) {
                std::snprintf(degrees, sizeof degrees, "%03d", static_cast<int>(bearing));
            } else {
                std::snprintf(degrees, sizeof degrees, "%05.1f", bearing);
            }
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
        char text[32];
        std::snprintf(text, sizeof text, "%c%.*f", km < 0.0 ? negative : positive, decimals, std::abs(km));
        return std::string(text);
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
        // The rest of the line after the second comma: a name may hold commas.
        const std::string name = trimmed(std::string_view(line.text).substr(line.text.find(',', line.text.find(',') + 1) + 1));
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
