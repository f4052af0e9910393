// site.html: one self-contained page.  The map is inline SVG in km from the
// source (x east, y north), the DEM's contours clipped to the radius, the
// 36 rays, the table's distances on them joined contour by contour, the
// receptors and the source; beside it the legend, below it the table the
// model reads and the receptors.
#include <fmt/format.h>
#include <ogr_geometry.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "site/kobu_site.hpp"
#include "site/preview.hpp"
#include "tools/html.hpp"
#include "tools/number_text.hpp"

namespace site {

namespace {

namespace html = tools::html;
using html::Markup;
using namespace tools::html::literals;

// Contour colours from dark blue through green and ochre to dark red, all
// dark enough to read on the pale map.
std::string contourColour(std::int32_t j, std::int32_t count) {
    // The six anchors are equally spaced along the scale and the colours between them are mixed
    // linearly in RGB. With 3 contours, j = 2 falls halfway between the third and fourth anchors:
    // (112.5, 157, 40) rounds to #719d28.
    static constexpr std::array<std::array<double, 3>, 6> anchors{{{44, 62, 158},
                                                                    {31, 143, 180},
                                                                    {26, 152, 80},
                                                                    {199, 162, 0},
                                                                    {224, 98, 27},
                                                                    {165, 0, 38}}};
    // Contour numbers start at 1, so t runs from 0 for the first to 1 for the last. A single
    // contour gets t = 0, the first anchor, instead of a division by zero.
    const double t = count > 1 ? static_cast<double>(j - 1) / (count - 1) : 0.0;
    const double at = t * (anchors.size() - 1);
    // The last contour has at = 5, which would make k the final anchor and k + 1 run off the
    // array. Capped at 4, k leaves f = 1 and gives exactly the last colour.
    const std::size_t k = std::min(static_cast<std::size_t>(at), anchors.size() - 2);
    const double f = at - static_cast<double>(k);
    int rgb[3];
    for (std::size_t c = 0; c < 3; ++c)
        rgb[c] = static_cast<int>(std::lround(anchors[k][c] + f * (anchors[k + 1][c] - anchors[k][c])));
    return fmt::format("#{:02x}{:02x}{:02x}", rgb[0], rgb[1], rgb[2]);
}

// The comparisons are exact, so a scale that differs from 0.3048 or 1 in its last digits gets the
// long form with the number in it.
std::string unitName(double verticalScale) {
    if (verticalScale == 0.3048) return "ft";
    if (verticalScale == 1.0) return "m";
    return fmt::format("user units of {:.6g} m", verticalScale);
}

// A length of 1, 2 or 5 times a power of ten near a quarter of `radiusKm`
// (a ten-thousandth below one counts as it).
double scaleBarKm(double radiusKm) { return tools::roundDown(radiusKm / 4.0, tools::oneTwoFive, 1e-4); }

std::string kmText(double km) { return tools::decimalText(km, 3); }

// The bearing from the source (degrees clockwise from grid north, 0 to 350)
// of the downwind ray of wind direction 10 i.
int rayBearing(int i) { return (10 * i + 180) % 360; }

// Linear map from deck metres to SVG pixels, with the source at the centre of a square and the
// same scale on both axes, so that circles stay round. It keeps a reference to the site and must
// not outlive it.
class Map {
public:
    // The margin is taken off both sides and the rest spans the diameter. With size 860, margin 40
    // and a radius of 10 km that is 780 / 20 = 39 pixels per km. The radius must be above zero,
    // since it is the divisor.
    Map(const SiteModel& site, double size, double margin)
        : site_(site), size_(size), radiusKm_(site.radiusMetres / 1000.0), pixelsPerKm_((size - 2 * margin) / (2 * radiusKm_)) {}

    // Deck metres to page pixels.
    double x(double deckX) const { return size_ / 2 + (deckX - site_.sourceDeck.x) / 1000.0 * pixelsPerKm_; }
    // The sign is turned because SVG's y grows down the page while the deck's grows north.
    double y(double deckY) const { return size_ / 2 - (deckY - site_.sourceDeck.y) / 1000.0 * pixelsPerKm_; }
    // Converts a length, not a position: the centre is not added.
    double px(double km) const { return km * pixelsPerKm_; }
    double centre() const { return size_ / 2; }
    double radius() const { return radiusKm_ * pixelsPerKm_; }
    // A point `km` along the ray of direction i.
    std::pair<double, double> onRay(int i, double km) const {
        // i counts from 1, as in 10 * i degrees of wind, while the terrain table is indexed from
        // 0. Going through x() and y() keeps the rays in the same projection as the receptors and
        // the contours.
        const Point d = rayDirection(i);
        return {x(site_.sourceDeck.x + km * 1000.0 * d.x), y(site_.sourceDeck.y + km * 1000.0 * d.y)};
    }

private:
    const SiteModel& site_;
    double size_;
    // Must stay declared before pixelsPerKm_: members are initialised in order of declaration, and
    // the scale is computed from this radius.
    double radiusKm_;
    double pixelsPerKm_;
};

// Adds one line to the path data as a subpath of its own. Since each line begins with M, several
// can share one d string without being joined to each other. `unit` is the metres in one unit of
// the line's coordinates, as Map expects metres. A line without points adds nothing.
void appendPath(std::string& d, const Map& map, const OGRLineString& line, double unit) {
    for (int k = 0; k < line.getNumPoints(); ++k)
        d += fmt::format("{}{:.1f} {:.1f}", k == 0 ? "M" : "L", map.x(line.getX(k) * unit), map.y(line.getY(k) * unit));
}

// Draws each DEM contour as one path, however many pieces it has. The lines may run beyond the
// radius here: mapSvg puts the result inside the clipped group.
Markup demContourPaths(const SiteModel& site, const std::vector<DemContour>& contours, const Map& map) {
    // The contour lines are in deck units, so the tolerance is brought from pixels to km, to
    // metres and then to these units. At 39 pixels per km, a third of a pixel is about 8.5 m, or
    // about 28 units when the unit is 0.3048 m.
    const double unit = site.frames->deckUnitMetres();
    Markup svg;
    // Simplified to within a third of a pixel.
    const double tolerance = (1.0 / 3.0) / map.px(1.0) * 1000.0 / unit;
    for (const DemContour& contour : contours) {
        // Owns the simplified copy and must live until the path is built, because `lines` merely
        // points into it or into the contour.
        std::unique_ptr<OGRGeometry> simple;
        // Simplifying needs a GDAL built with GEOS. Without it, or when the call returns null, the
        // full contour is drawn: the page is larger but shows the same lines.
        if (OGRGeometryFactory::haveGEOS()) simple.reset(contour.lines->SimplifyPreserveTopology(tolerance));
        const OGRGeometry* lines = simple ? simple.get() : contour.lines.get();
        std::string d;
        // Simplifying can change the geometry's type, so both forms are handled: a collection,
        // which a multi-line string also is, and a single line. Parts that are not lines are
        // passed over.
        if (const auto* collection = dynamic_cast<const OGRGeometryCollection*>(lines)) {
            for (const auto* part : *collection)
                if (const auto* line = dynamic_cast<const OGRLineString*>(part)) appendPath(d, map, *line, unit);
        } else if (const auto* line = dynamic_cast<const OGRLineString*>(lines)) {
            appendPath(d, map, *line, unit);
        }
        // A contour with nothing to draw leaves no empty path element in the page.
        if (d.empty()) continue;
        // The colour goes by the contour's own number and not by its place in the list, so it
        // agrees with the table's contour and the legend even if a contour is missing from the
        // list.
        svg += html::format("<path class=\"dem\" stroke=\"{}\" d=\"{}\"/>\n",
                            contourColour(contour.contour, site.terrain.contours), d);
    }
    return svg;
}

// Draws what the model knows: for each contour a dot on each ray that reaches it, and a straight
// segment between neighbouring rays that both do. Where a ray never reaches the contour, the
// outline stays open.
Markup tablePaths(const SiteModel& site, const Map& map) {
    Markup svg;
    const auto& table = site.terrain.hundredths;
    for (std::int32_t j = 1; j <= site.terrain.contours; ++j) {
        const auto jj = static_cast<std::size_t>(j - 1);
        const std::string colour = contourColour(j, site.terrain.contours);
        std::string d;
        Markup dots;
        for (int i = 1; i <= terrainDirections; ++i) {
            const auto ii = static_cast<std::size_t>(i - 1);
            // Index from 0 of the ray after ray i. Ray 36 gives 36 % 36 = 0, the first ray, which
            // closes the outline round the circle.
            const auto next = static_cast<std::size_t>(i % terrainDirections);
            // A ray without this contour has no distance to plot: a negative entry would land on
            // the far side of the source.
            if (table[ii][jj] < 0 || site.terrain.reached(ii) < j) continue;
            // The table holds whole hundredths of a km: 1234 is 12.34 km.
            const auto [ax, ay] = map.onRay(i, table[ii][jj] / 100.0);
            dots += html::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3\" fill=\"{}\"><title>wind {}, contour {}: "
                                 "{:.2f} km</title></circle>\n",
                                 ax, ay, colour, 10 * i, contourLetter(j), table[ii][jj] / 100.0);
            // Tested after the dot is added, so a ray whose neighbour does not reach the contour
            // still shows its own dot.
            if (table[next][jj] < 0 || site.terrain.reached(next) < j) continue;
            // onRay counts directions from 1, hence the 1 added back to the index.
            const auto [bx, by] = map.onRay(static_cast<int>(next) + 1, table[next][jj] / 100.0);
            // Each segment starts with its own M, so a gap between rays is not bridged by a line.
            d += fmt::format("M{:.1f} {:.1f}L{:.1f} {:.1f}", ax, ay, bx, by);
        }
        if (!d.empty()) svg += html::format("<path class=\"table\" stroke=\"{}\" d=\"{}\"/>\n", colour, d);
        // The dots follow the path because SVG paints in document order, and they should lie on
        // top of the dashes.
        svg += dots;
    }
    return svg;
}

// Builds the whole drawing. The order of the steps is the order of painting: background, disc,
// rays, DEM contours, table contours, receptors, source, then arrow, scale bar and legend. Moving
// a step changes what covers what.
Markup mapSvg(const SiteModel& site, const std::vector<DemContour>& contours) {
    constexpr double size = 860.0;
    constexpr double legendWidth = 300.0;
    // The margin of 40 leaves room outside the circle for the bearing labels.
    const Map map(site, size, 40.0);
    const double c = map.centre();
    const double r = map.radius();
    Markup svg = html::format("<svg width=\"{:.0f}\" height=\"{:.0f}\" viewBox=\"0 0 {:.0f} {:.0f}\" role=\"img\" "
                              "aria-label=\"map of the site\">\n",
                              size + legendWidth, size, size + legendWidth, size);
    svg += html::format(
        "<defs><clipPath id=\"disc\"><circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{:.1f}\"/></clipPath></defs>\n", c, c, r);
    svg += html::format("<rect x=\"0\" y=\"0\" width=\"{:.0f}\" height=\"{:.0f}\" fill=\"#ffffff\"/>\n",
                        size + legendWidth, size);
    svg += html::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{:.1f}\" class=\"disc\"/>\n", c, c, r);

    // The rays, and around the circle the bearing each points to from the
    // source: labelled with their wind directions, the rays would read as
    // a compass turned half round (the ray of wind 270 goes east).
    for (int i = 1; i <= terrainDirections; ++i) {
        const auto [ex, ey] = map.onRay(i, site.radiusMetres / 1000.0);
        svg += html::format("<line class=\"ray\" x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\"><title>the "
                            "downwind ray of wind direction {}, towards bearing {}</title></line>\n",
                            c, c, ex, ey, 10 * i, rayBearing(i));
        // The labels sit 4.5% of the radius outside the circle: with a drawn radius of 390 pixels
        // that is about 17.5, well within the margin. The 4 added to y lowers the baseline so that
        // the figures look centred on the ray's end.
        const auto [lx, ly] = map.onRay(i, site.radiusMetres / 1000.0 * 1.045);
        svg += html::format("<text class=\"ray-label\" x=\"{:.1f}\" y=\"{:.1f}\">{}&#176;</text>\n", lx, ly + 4.0,
                            rayBearing(i));
    }
    // The clip holds for the DEM contours alone. The table's dots are drawn outside the group, so
    // one right at the radius is not cut in half.
    svg += html::format("<g clip-path=\"url(#disc)\">\n{}</g>\n", demContourPaths(site, contours, map));
    svg += tablePaths(site, map);

    // Receptors: crosses, summits triangles.
    int number = 0;
    // Numbered from 1 in list order, exactly as previewPage numbers its receptor table, so the
    // number in a tooltip finds its row there.
    for (const SiteReceptor& receptor : site.receptors) {
        ++number;
        const double x = map.x(receptor.receptor.deck.x);
        const double y = map.y(receptor.receptor.deck.y);
        const Markup title = html::format("<title>{} {}: {:.2f} {}</title>", number, receptor.card.name,
                                          receptor.card.height, unitName(site.options.verticalScale));
        // The triangle's tip is 5 above the point and its base 3 below; the cross reaches 3 to
        // each side. Both are offset so that the receptor's position lies inside the symbol.
        if (receptor.hill) {
            svg += html::format("<path class=\"hill\" d=\"M{:.1f} {:.1f}l5 8h-10z\">{}</path>\n", x, y - 5.0, title);
        } else {
            svg += html::format("<path class=\"receptor\" d=\"M{:.1f} {:.1f}l6 6m0 -6l-6 6\">{}</path>\n", x - 3.0, y - 3.0,
                                title);
        }
    }
    // Drawn after the receptors so that one close to the source cannot hide it.
    svg += html::format("<circle class=\"source\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"6\"><title>source</title></circle>\n", c,
                        c);
    // Two strokes of 20 pixels through the centre, of which 4 show beyond the circle at each end.
    svg += html::format("<path class=\"source-cross\" d=\"M{:.1f} {:.1f}h20M{:.1f} {:.1f}v20\"/>\n", c - 10.0, c, c,
                        c - 10.0);

    // North arrow (the deck's y axis: grid north).
    svg += "<g class=\"north\" transform=\"translate(40 70)\"><path d=\"M0 -40L12 0L0 -8L-12 0Z\"/>"
           "<text x=\"0\" y=\"20\">N</text></g>\n"_html;
    // Scale bar.
    const double barKm = scaleBarKm(site.radiusMetres / 1000.0);
    // The bar is as long as a round distance at the map's scale. For a radius of 10 km, a quarter
    // is 2.5 km, rounded down to 2 km, which is 78 pixels at 39 per km.
    const double barPx = map.px(barKm);
    svg += html::format("<g class=\"scale\" transform=\"translate(30 {:.0f})\">", size - 30.0);
    svg += html::format("<rect x=\"0\" y=\"-6\" width=\"{:.1f}\" height=\"6\" fill=\"#222\"/>", barPx / 2);
    svg += html::format("<rect x=\"{:.1f}\" y=\"-6\" width=\"{:.1f}\" height=\"6\" fill=\"#fff\" stroke=\"#222\"/>",
                        barPx / 2, barPx / 2);
    svg += html::format("<text x=\"0\" y=\"14\">0</text><text x=\"{:.1f}\" y=\"14\">{} km</text></g>\n", barPx,
                        kmText(barKm));

    // Legend.
    const std::string unit = unitName(site.options.verticalScale);
    // Baseline of the next legend row. Each block below moves it on, so rows can be added without
    // touching the later ones.
    double ly = 30.0;
    const double lx = size + 10.0;
    svg += html::format("<g class=\"legend\"><text x=\"{:.0f}\" y=\"{:.0f}\" class=\"legend-title\">Contours ({})</text>\n",
                        lx, ly, unit);
    ly += 20.0;
    // Rows are 22 pixels high up to 19 contours and shrink from there on, 21 for 20 contours, so
    // the list takes at most 420. The legend then ends near y = 702, inside the height of 860.
    const double rowHeight = std::min(22.0, 420.0 / site.terrain.contours);
    for (std::int32_t j = 1; j <= site.terrain.contours; ++j) {
        const std::string colour = contourColour(j, site.terrain.contours);
        // The samples use the same classes and colours as the map, so a change of style shows in
        // both.
        svg += html::format("<line x1=\"{:.0f}\" y1=\"{:.1f}\" x2=\"{:.0f}\" y2=\"{:.1f}\" stroke=\"{}\" class=\"dem\"/>",
                            lx, ly - 4, lx + 22, ly - 4, colour);
        svg += html::format("<line x1=\"{:.0f}\" y1=\"{:.1f}\" x2=\"{:.0f}\" y2=\"{:.1f}\" stroke=\"{}\" class=\"table\"/>",
                            lx + 30, ly - 4, lx + 52, ly - 4, colour);
        svg += html::format("<circle cx=\"{:.0f}\" cy=\"{:.1f}\" r=\"3\" fill=\"{}\"/>", lx + 41, ly - 4, colour);
        svg += html::format("<text x=\"{:.0f}\" y=\"{:.1f}\">{}  {:.1f}</text>\n", lx + 60, ly, contourLetter(j),
                            static_cast<double>(site.terrain.contourHeight(j)));
        ly += rowHeight;
    }
    ly += 12.0;
    // Writes a line and moves ly on by 16. ly is captured by reference because the symbols between
    // the calls are placed from it too.
    const auto legendLine = [&svg, &ly, lx](const Markup& line) {
        svg += html::format("<text x=\"{:.0f}\" y=\"{:.0f}\" class=\"legend-note\">{}</text>\n", lx, ly, line);
        ly += 16.0;
    };
    legendLine("thin line: the DEM's contour"_html);
    legendLine("dashed, dots: the table's contour,"_html);
    legendLine("  its first reach on each ray"_html);
    legendLine("grey lines: the 36 downwind rays;"_html);
    legendLine("  the wind from direction W has its"_html);
    legendLine("  ray on bearing W &#177; 180&#176;"_html);
    legendLine("around the circle: bearings from the"_html);
    legendLine("  source, clockwise from grid north"_html);
    ly += 6.0;
    // Each symbol is drawn before its text, while ly is still that row's baseline: legendLine
    // would move it on. The leading spaces in the text keep the symbol's place free, and they
    // survive because .legend-note sets white-space: pre.
    svg += html::format("<path class=\"receptor\" d=\"M{:.0f} {:.0f}l6 6m0 -6l-6 6\"/>", lx + 8, ly - 9);
    legendLine("      receptor"_html);
    svg += html::format("<path class=\"hill\" d=\"M{:.0f} {:.0f}l5 8h-10z\"/>", lx + 11, ly - 12);
    legendLine("      summit receptor (--hills)"_html);
    svg += html::format("<circle class=\"source\" cx=\"{:.0f}\" cy=\"{:.0f}\" r=\"5\"/>", lx + 11, ly - 5);
    legendLine("      source"_html);
    ly += 6.0;
    legendLine("distances in km from the source;"_html);
    legendLine(html::format("radius {} km", kmText(site.radiusMetres / 1000.0)));
    svg += "</g>\n</svg>\n"_html;
    return svg;
}

// The class names are those written by mapSvg, its helpers and previewPage, so renaming one means
// changing both sides. .dem and .table set no stroke on purpose: a rule here would override the
// stroke attribute that gives each contour its colour.
constexpr html::Literal style = R"~(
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
)~"_html;

}  // namespace

// Puts the page together from top to bottom and returns it as a string; writing it to a file is
// left to the caller. The map and both tables read the same SiteModel, so they agree with each
// other.
std::string previewPage(const SiteModel& site, const std::vector<DemContour>& contours) {
    const SiteOptions& options = site.options;
    const std::string unit = unitName(options.verticalScale);
    // The title and heading carry the bare file name; the summary gives the path as the user
    // entered it.
    const std::string demName = std::filesystem::path(options.demPath).filename().string();
    Markup page = html::format("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>kobu-site: "
                               "{}</title>\n<style>{}</style>\n</head>\n<body>\n",
                               demName, style);
    page += html::format("<h1>The site from {}: the DEM's contours against the model's terrain table</h1>\n", demName);
    page += "<dl class=\"summary\">\n"_html;
    // One row of the summary. The description is Markup because most rows are themselves built
    // with html::format; plain text has to go through html::text first.
    const auto item = [&page](std::string_view term, const Markup& description) {
        page += html::format("<dt>{}</dt><dd>{}</dd>\n", term, description);
    };
    item("Elevation model", html::text(options.demPath));
    item("Deck coordinates", html::text(site.frames->deckCrsName()));
    // x and y are in horizontal user units but the base height is in vertical ones, and the two
    // scales can differ. That is why each is labelled separately.
    item("Source", html::format("x = {:.3f}, y = {:.3f} horizontal user units (PR001 = {:.6g} m); base height {:.3f} {}",
                                site.source.x, site.source.y, options.horizontalScale, site.source.baseHeight, unit));
    item("Contours", html::format("{}, from {:.3f} {} in steps of {:.3f} {} (PR002 = {:.6g} m)", site.terrain.contours,
                                  static_cast<double>(site.terrain.beginningHeight), unit,
                                  static_cast<double>(site.terrain.contourIncrement), unit, options.verticalScale));
    item("Rays", html::format("36, to {} km, sampled every {:.1f} m (half the DEM's cell of {:.1f} m or less)",
                              kmText(site.radiusMetres / 1000.0), site.stepMetres, site.ground->cellMetres()));
    // Held in metres, unlike the contour heights, so it is divided by the scale: 300 m at 0.3048 m
    // per unit shows as 984.3 ft.
    item("Highest ground within the radius",
         html::format("{:.1f} {}", site.highestMetres / options.verticalScale, unit));
    item("Receptors", html::format("{}", site.receptors.size()));
    page += "</dl>\n"_html;
    page += "<p class=\"note\">The model sees the terrain only as this table: for each wind direction, the distance "
            "along the downwind ray at which the ground first reaches each contour. Between the rays it knows nothing, "
            "and along a ray only the first reach counts: ground that falls again behind a ridge (lee slopes, valleys "
            "behind a ridge) is not in the table. Where the dashed contours of the table stray from the DEM's, the "
            "table simplifies the terrain.</p>\n"_html;
    page += mapSvg(site, contours);

    // The table.
    page += "<h2>The terrain table (km; wind direction: the ray goes downwind, away from it)</h2>\n"_html;
    page += "<table class=\"distances\">\n<tr><th>wind</th><th>towards<br>bearing</th>"_html;
    // The columns run over contours 1 to the last, in the same order as the cells of each row
    // below.
    for (std::int32_t j = 1; j <= site.terrain.contours; ++j)
        page += html::format("<th>{}<br>{:.1f}</th>", contourLetter(j), static_cast<double>(site.terrain.contourHeight(j)));
    page += "</tr>\n"_html;
    for (int i = 1; i <= terrainDirections; ++i) {
        const auto ii = static_cast<std::size_t>(i - 1);
        // The bearing is padded to three digits: wind 10 gives 190, wind 180 gives 000.
        page += html::format("<tr><th>{}</th><td>{:03d}</td>", 10 * i, rayBearing(i));
        for (std::int32_t j = 1; j <= site.terrain.contours; ++j) {
            const std::int32_t d = site.terrain.hundredths[ii][static_cast<std::size_t>(j - 1)];
            // reached() is the number of the highest contour the ray gets to. If it is 3, contours
            // 1 to 3 show their distance and the later ones a dash, so their table entries are
            // never printed.
            page += j <= site.terrain.reached(ii) ? html::format("<td>{:.2f}</td>", d / 100.0)
                                                  : "<td class=\"none\">&ndash;</td>"_html;
        }
        page += "</tr>\n"_html;
    }
    page += "</table>\n"_html;

    // Without receptors the heading is left out along with the table.
    if (!site.receptors.empty()) {
        page += "<h2>Receptors (user units)</h2>\n<table class=\"receptors\">\n<tr><th>#</th><th>name</th><th>x</th>"
                "<th>y</th><th>height</th><th>note</th></tr>\n"_html;
        int number = 0;
        for (const SiteReceptor& r : site.receptors) {
            // A receptor can have both remarks, then joined by a semicolon: "off the DEM: height
            // of the base; below the base".
            std::string note = r.onModel ? "" : "off the DEM: height of the base";
            if (r.belowBase) note += std::string(note.empty() ? "" : "; ") + "below the base";
            page += html::format("<tr><td>{}</td><td class=\"name\">{}</td><td>{:.3f}</td><td>{:.3f}</td><td>{:.3f}</td>"
                                 "<td class=\"name\">{}</td></tr>\n",
                                 ++number, r.card.name, r.card.x, r.card.y, r.card.height, note);
        }
        page += "</table>\n"_html;
    }
    page += "</body>\n</html>\n"_html;
    return page.str();
}

}  // namespace site
