// site.html: one self-contained page.  The map is inline SVG in km from the
// source (x east, y north), the DEM's contours clipped to the radius, the
// 36 rays, the table's distances on them joined contour by contour, the
// receptors and the source; beside it the legend, below it the table the
// model reads and the receptors.
#include <ogr_geometry.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>

#include "site/kobu_site.hpp"
#include "site/preview.hpp"
#include "tools/number_text.hpp"

namespace site {

namespace {

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.pop_back();
    return text;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Contour colours from dark blue through green and ochre to dark red, all
// dark enough to read on the pale map.
std::string contourColour(std::int32_t j, std::int32_t count) {
    static constexpr std::array<std::array<double, 3>, 6> anchors{{{44, 62, 158},
                                                                    {31, 143, 180},
                                                                    {26, 152, 80},
                                                                    {199, 162, 0},
                                                                    {224, 98, 27},
                                                                    {165, 0, 38}}};
    const double t = count > 1 ? static_cast<double>(j - 1) / (count - 1) : 0.0;
    const double at = t * (anchors.size() - 1);
    const std::size_t k = std::min(static_cast<std::size_t>(at), anchors.size() - 2);
    const double f = at - static_cast<double>(k);
    int rgb[3];
    for (std::size_t c = 0; c < 3; ++c)
        rgb[c] = static_cast<int>(std::lround(anchors[k][c] + f * (anchors[k + 1][c] - anchors[k][c])));
    return formatted("#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
}

std::string unitName(double verticalScale) {
    if (verticalScale == 0.3048) return "ft";
    if (verticalScale == 1.0) return "m";
    return formatted("user units of %.6g m", verticalScale);
}

// A length of 1, 2 or 5 times a power of ten near a quarter of `radiusKm`
// (a ten-thousandth below one counts as it).
double scaleBarKm(double radiusKm) { return tools::roundDown(radiusKm / 4.0, tools::oneTwoFive, 1e-4); }

std::string kmText(double km) { return tools::decimalText(km, 3); }

class Map {
public:
    Map(const SiteModel& site, double size, double margin)
        : site_(site), size_(size), radiusKm_(site.radiusMetres / 1000.0), pixelsPerKm_((size - 2 * margin) / (2 * radiusKm_)) {}

    // Deck metres to page pixels.
    double x(double deckX) const { return size_ / 2 + (deckX - site_.sourceDeck.x) / 1000.0 * pixelsPerKm_; }
    double y(double deckY) const { return size_ / 2 - (deckY - site_.sourceDeck.y) / 1000.0 * pixelsPerKm_; }
    double px(double km) const { return km * pixelsPerKm_; }
    double centre() const { return size_ / 2; }
    double radius() const { return radiusKm_ * pixelsPerKm_; }
    // A point `km` along the ray of direction i.
    std::pair<double, double> onRay(int i, double km) const {
        const Point d = rayDirection(i);
        return {x(site_.sourceDeck.x + km * 1000.0 * d.x), y(site_.sourceDeck.y + km * 1000.0 * d.y)};
    }

private:
    const SiteModel& site_;
    double size_;
    double radiusKm_;
    double pixelsPerKm_;
};

void appendPath(std::string& d, const Map& map, const OGRLineString& line, double unit) {
    for (int k = 0; k < line.getNumPoints(); ++k)
        d += formatted("%s%.1f %.1f", k == 0 ? "M" : "L", map.x(line.getX(k) * unit), map.y(line.getY(k) * unit));
}

std::string demContourPaths(const SiteModel& site, const std::vector<DemContour>& contours, const Map& map) {
    const double unit = site.frames->deckUnitMetres();
    std::string svg;
    // Simplified to within a third of a pixel.
    const double tolerance = (1.0 / 3.0) / map.px(1.0) * 1000.0 / unit;
    for (const DemContour& contour : contours) {
        std::unique_ptr<OGRGeometry> simple;
        if (OGRGeometryFactory::haveGEOS()) simple.reset(contour.lines->SimplifyPreserveTopology(tolerance));
        const OGRGeometry* lines = simple ? simple.get() : contour.lines.get();
        std::string d;
        if (const auto* collection = dynamic_cast<const OGRGeometryCollection*>(lines)) {
            for (const auto* part : *collection)
                if (const auto* line = dynamic_cast<const OGRLineString*>(part)) appendPath(d, map, *line, unit);
        } else if (const auto* line = dynamic_cast<const OGRLineString*>(lines)) {
            appendPath(d, map, *line, unit);
        }
        if (d.empty()) continue;
        svg += formatted("<path class=\"dem\" stroke=\"%s\" d=\"", contourColour(contour.contour, site.terrain.contours).c_str()) +
               d + "\"/>\n";
    }
    return svg;
}

std::string tablePaths(const SiteModel& site, const Map& map) {
    std::string svg;
    const auto& table = site.terrain.hundredths;
    for (std::int32_t j = 1; j <= site.terrain.contours; ++j) {
        const auto jj = static_cast<std::size_t>(j - 1);
        const std::string colour = contourColour(j, site.terrain.contours);
        std::string d, dots;
        for (int i = 1; i <= terrainDirections; ++i) {
            const auto ii = static_cast<std::size_t>(i - 1);
            const auto next = static_cast<std::size_t>(i % terrainDirections);
            if (table[ii][jj] < 0 || site.terrain.reached(ii) < j) continue;
            const auto [ax, ay] = map.onRay(i, table[ii][jj] / 100.0);
            dots += formatted("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3\" fill=\"%s\"><title>wind %d, contour %c: %.2f km</title></circle>\n",
                           ax, ay, colour.c_str(), 10 * i, contourLetter(j), table[ii][jj] / 100.0);
            if (table[next][jj] < 0 || site.terrain.reached(next) < j) continue;
            const auto [bx, by] = map.onRay(static_cast<int>(next) + 1, table[next][jj] / 100.0);
            d += formatted("M%.1f %.1fL%.1f %.1f", ax, ay, bx, by);
        }
        if (!d.empty()) svg += formatted("<path class=\"table\" stroke=\"%s\" d=\"", colour.c_str()) + d + "\"/>\n";
        svg += dots;
    }
    return svg;
}

std::string mapSvg(const SiteModel& site, const std::vector<DemContour>& contours) {
    constexpr double size = 860.0;
    constexpr double legendWidth = 300.0;
    const Map map(site, size, 40.0);
    const double c = map.centre();
    const double r = map.radius();
    std::string svg = formatted("<svg width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
                             "role=\"img\" aria-label=\"map of the site\">\n",
                             size + legendWidth, size, size + legendWidth, size);
    svg += formatted("<defs><clipPath id=\"disc\"><circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\"/></clipPath></defs>\n", c, c, r);
    svg += formatted("<rect x=\"0\" y=\"0\" width=\"%.0f\" height=\"%.0f\" fill=\"#ffffff\"/>\n", size + legendWidth, size);
    svg += formatted("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" class=\"disc\"/>\n", c, c, r);

    // The rays and their wind directions.
    for (int i = 1; i <= terrainDirections; ++i) {
        const auto [ex, ey] = map.onRay(i, site.radiusMetres / 1000.0);
        svg += formatted("<line class=\"ray\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", c, c, ex, ey);
        const auto [lx, ly] = map.onRay(i, site.radiusMetres / 1000.0 * 1.045);
        svg += formatted("<text class=\"ray-label\" x=\"%.1f\" y=\"%.1f\">%d</text>\n", lx, ly + 4.0, 10 * i);
    }
    svg += "<g clip-path=\"url(#disc)\">\n" + demContourPaths(site, contours, map) + "</g>\n";
    svg += tablePaths(site, map);

    // Receptors: crosses, summits triangles.
    int number = 0;
    for (const SiteReceptor& receptor : site.receptors) {
        ++number;
        const double x = map.x(receptor.receptor.deck.x);
        const double y = map.y(receptor.receptor.deck.y);
        const std::string title = formatted("<title>%d %s: %.2f %s</title>", number, escaped(receptor.card.name).c_str(),
                                         receptor.card.height, unitName(site.options.verticalScale).c_str());
        if (receptor.hill) {
            svg += formatted("<path class=\"hill\" d=\"M%.1f %.1fl5 8h-10z\">", x, y - 5.0) + title + "</path>\n";
        } else {
            svg += formatted("<path class=\"receptor\" d=\"M%.1f %.1fl6 6m0 -6l-6 6\">", x - 3.0, y - 3.0) + title + "</path>\n";
        }
    }
    svg += formatted("<circle class=\"source\" cx=\"%.1f\" cy=\"%.1f\" r=\"6\"><title>source</title></circle>\n", c, c);
    svg += formatted("<path class=\"source-cross\" d=\"M%.1f %.1fh20M%.1f %.1fv20\"/>\n", c - 10.0, c, c, c - 10.0);

    // North arrow (the deck's y axis: grid north).
    svg += "<g class=\"north\" transform=\"translate(40 70)\"><path d=\"M0 -40L12 0L0 -8L-12 0Z\"/>"
           "<text x=\"0\" y=\"20\">N</text></g>\n";
    // Scale bar.
    const double barKm = scaleBarKm(site.radiusMetres / 1000.0);
    const double barPx = map.px(barKm);
    svg += formatted("<g class=\"scale\" transform=\"translate(30 %.0f)\">", size - 30.0);
    svg += formatted("<rect x=\"0\" y=\"-6\" width=\"%.1f\" height=\"6\" fill=\"#222\"/>", barPx / 2);
    svg += formatted("<rect x=\"%.1f\" y=\"-6\" width=\"%.1f\" height=\"6\" fill=\"#fff\" stroke=\"#222\"/>", barPx / 2, barPx / 2);
    svg += formatted("<text x=\"0\" y=\"14\">0</text><text x=\"%.1f\" y=\"14\">%s km</text></g>\n", barPx,
                  kmText(barKm).c_str());

    // Legend.
    const std::string unit = unitName(site.options.verticalScale);
    double ly = 30.0;
    const double lx = size + 10.0;
    svg += formatted("<g class=\"legend\"><text x=\"%.0f\" y=\"%.0f\" class=\"legend-title\">Contours (%s)</text>\n", lx, ly,
                  escaped(unit).c_str());
    ly += 20.0;
    const double rowHeight = std::min(22.0, 420.0 / site.terrain.contours);
    for (std::int32_t j = 1; j <= site.terrain.contours; ++j) {
        const std::string colour = contourColour(j, site.terrain.contours);
        svg += formatted("<line x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\" stroke=\"%s\" class=\"dem\"/>", lx, ly - 4,
                      lx + 22, ly - 4, colour.c_str());
        svg += formatted("<line x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\" stroke=\"%s\" class=\"table\"/>", lx + 30,
                      ly - 4, lx + 52, ly - 4, colour.c_str());
        svg += formatted("<circle cx=\"%.0f\" cy=\"%.1f\" r=\"3\" fill=\"%s\"/>", lx + 41, ly - 4, colour.c_str());
        svg += formatted("<text x=\"%.0f\" y=\"%.1f\">%c  %.1f</text>\n", lx + 60, ly, contourLetter(j),
                      static_cast<double>(site.terrain.contourHeight(j)));
        ly += rowHeight;
    }
    ly += 12.0;
    const auto legendLine = [&svg, &ly, lx](const std::string& text) {
        svg += formatted("<text x=\"%.0f\" y=\"%.0f\" class=\"legend-note\">", lx, ly) + text + "</text>\n";
        ly += 16.0;
    };
    legendLine("thin line: the DEM's contour");
    legendLine("dashed, dots: the table's contour,");
    legendLine("  its first reach on each ray");
    legendLine("grey lines: the 36 downwind rays,");
    legendLine("  labelled with the wind direction");
    ly += 6.0;
    svg += formatted("<path class=\"receptor\" d=\"M%.0f %.0fl6 6m0 -6l-6 6\"/>", lx + 8, ly - 9);
    legendLine("      receptor");
    svg += formatted("<path class=\"hill\" d=\"M%.0f %.0fl5 8h-10z\"/>", lx + 11, ly - 12);
    legendLine("      summit receptor (--hills)");
    svg += formatted("<circle class=\"source\" cx=\"%.0f\" cy=\"%.0f\" r=\"5\"/>", lx + 11, ly - 5);
    legendLine("      source");
    ly += 6.0;
    legendLine("distances in km from the source;");
    legendLine(formatted("radius %s km", kmText(site.radiusMetres / 1000.0).c_str()));
    svg += "</g>\n</svg>\n";
    return svg;
}

constexpr const char* style = R"~(
body { font-family: "DejaVu Sans", Verdana, sans-serif; font-size: 14px; color: #222; margin: 20px; background: #fff; }
h1 { font-size: 20px; margin: 0 0 8px 0; }
h2 { font-size: 16px; margin: 22px 0 6px 0; }
dl.summary { display: grid; grid-template-columns: max-content auto; gap: 2px 14px; margin: 0 0 10px 0; }
dl.summary dt { font-weight: bold; }
dl.summary dd { margin: 0; }
p.note { max-width: 60em; }
svg text { font-family: "DejaVu Sans", Verdana, sans-serif; font-size: 12px; fill: #222; }
svg .disc { fill: #f4f1ea; stroke: #777; stroke-width: 1; }
svg .ray { stroke: #b9b9b9; stroke-width: 0.7; }
svg .ray-label { font-size: 10px; fill: #666; text-anchor: middle; }
svg .dem { fill: none; stroke-width: 1.1; }
svg .table { fill: none; stroke-width: 1.6; stroke-dasharray: 6 3; }
svg .receptor { fill: none; stroke: #000; stroke-width: 1.4; }
svg .hill { fill: #000; stroke: none; }
svg .source { fill: #d00000; stroke: #fff; stroke-width: 1.5; }
svg .source-cross { stroke: #d00000; stroke-width: 1.5; }
svg .north path { fill: #222; }
svg .north text { font-size: 16px; font-weight: bold; text-anchor: middle; }
svg .scale text { font-size: 12px; text-anchor: middle; }
svg .legend-title { font-weight: bold; font-size: 13px; }
svg .legend-note { font-size: 12px; white-space: pre; }
table.distances, table.receptors { border-collapse: collapse; font-size: 12px; font-variant-numeric: tabular-nums; }
table.distances th, table.distances td, table.receptors th, table.receptors td { border: 1px solid #ccc; padding: 1px 3px; text-align: right; }
table.distances { font-size: 11px; }
table.receptors td.name { text-align: left; }
td.none { color: #aaa; }
)~";

}  // namespace

std::string previewPage(const SiteModel& site, const std::vector<DemContour>& contours) {
    const SiteOptions& options = site.options;
    const std::string unit = unitName(options.verticalScale);
    const std::string demName = std::filesystem::path(options.demPath).filename().string();
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>kobu-site: " +
                       escaped(demName) + "</title>\n<style>" + style + "</style>\n</head>\n<body>\n";
    page += "<h1>The site from " + escaped(demName) + ": the DEM's contours against the model's terrain table</h1>\n";
    page += "<dl class=\"summary\">\n";
    const auto item = [&page](const std::string& term, const std::string& text) {
        page += "<dt>" + term + "</dt><dd>" + text + "</dd>\n";
    };
    item("Elevation model", escaped(options.demPath));
    item("Deck coordinates", escaped(site.frames->deckCrsName()));
    item("Source", formatted("x = %.3f, y = %.3f horizontal user units (PR001 = %.6g m); base height %.3f %s", site.source.x,
                          site.source.y, options.horizontalScale, site.source.baseHeight, escaped(unit).c_str()));
    item("Contours", formatted("%d, from %.3f %s in steps of %.3f %s (PR002 = %.6g m)", site.terrain.contours,
                            static_cast<double>(site.terrain.beginningHeight), escaped(unit).c_str(),
                            static_cast<double>(site.terrain.contourIncrement), escaped(unit).c_str(), options.verticalScale));
    item("Rays", formatted("36, to %s km, sampled every %.1f m (half the DEM's cell of %.1f m or less)",
                        kmText(site.radiusMetres / 1000.0).c_str(), site.stepMetres, site.ground->cellMetres()));
    item("Highest ground within the radius", formatted("%.1f %s", site.highestMetres / options.verticalScale, escaped(unit).c_str()));
    item("Receptors", std::to_string(site.receptors.size()));
    page += "</dl>\n";
    page += "<p class=\"note\">The model sees the terrain only as this table: for each wind direction, the distance along "
            "the downwind ray at which the ground first reaches each contour. Between the rays it knows nothing, and "
            "along a ray only the first reach counts: ground that falls again behind a ridge (lee slopes, valleys "
            "behind a ridge) is not in the table. Where the dashed contours of the table stray from the DEM's, the "
            "table simplifies the terrain.</p>\n";
    page += mapSvg(site, contours);

    // The table.
    page += "<h2>The terrain table (km; wind direction: the ray goes downwind, away from it)</h2>\n";
    page += "<table class=\"distances\">\n<tr><th>wind</th><th>towards</th>";
    for (std::int32_t j = 1; j <= site.terrain.contours; ++j)
        page += formatted("<th>%c<br>%.1f</th>", contourLetter(j), static_cast<double>(site.terrain.contourHeight(j)));
    page += "</tr>\n";
    for (int i = 1; i <= terrainDirections; ++i) {
        const auto ii = static_cast<std::size_t>(i - 1);
        page += formatted("<tr><th>%d</th><td>%03d</td>", 10 * i, (10 * i + 180) % 360);
        for (std::int32_t j = 1; j <= site.terrain.contours; ++j) {
            const std::int32_t d = site.terrain.hundredths[ii][static_cast<std::size_t>(j - 1)];
            page += j <= site.terrain.reached(ii) ? formatted("<td>%.2f</td>", d / 100.0) : std::string("<td class=\"none\">&ndash;</td>");
        }
        page += "</tr>\n";
    }
    page += "</table>\n";

    if (!site.receptors.empty()) {
        page += "<h2>Receptors (user units)</h2>\n<table class=\"receptors\">\n<tr><th>#</th><th>name</th><th>x</th>"
                "<th>y</th><th>height</th><th>note</th></tr>\n";
        int number = 0;
        for (const SiteReceptor& r : site.receptors) {
            std::string note = r.onModel ? "" : "off the DEM: height of the base";
            if (r.belowBase) note += std::string(note.empty() ? "" : "; ") + "below the base";
            page += formatted("<tr><td>%d</td><td class=\"name\">", ++number) + escaped(r.card.name) +
                    formatted("</td><td>%.3f</td><td>%.3f</td><td>%.3f</td><td class=\"name\">", r.card.x, r.card.y,
                           r.card.height) +
                    note + "</td></tr>\n";
        }
        page += "</table>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}

}  // namespace site
