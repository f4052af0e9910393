/*
 * Builds the report of a run, or of several runs, as one self-contained HTML page held in a
 * string. The two entry functions at the end share the same path: a page start, a row of sections
 * that each return their markup, and a page end that closes what the start opened. Maps are drawn
 * as inline SVG from value maps already in micrograms per cubic metre, over one common extent,
 * while series, forms, exceedances and contributions hold grams per cubic metre and are converted
 * where a cell is written. Optional parts of the inputs decide which sections appear, and the
 * sections that dereference such a part count on the entry function having tested it. Nothing here
 * changes the inputs; pointers and references into them are kept only while a page is being built.
 */
#include "results/report.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/command_line.hpp"
#include "results/charts.hpp"
#include "results/maps.hpp"
#include "results/map_labels.hpp"
#include "results/tables.hpp"
#include "tools/html.hpp"
#include "tools/number_text.hpp"
#include "tools/svg.hpp"
#include "tools/text.hpp"

namespace results {

namespace html = tools::html;
namespace svg = tools::svg;

namespace {

using html::Markup;
using namespace tools::html::literals;

// The unit is held as characters, not as HTML entities, because the same text goes into table
// headings, SVG text and marker titles and is also joined to ordinary strings.
const char* const unit = "\u00b5g/m\u00b3";

// One rounding for concentrations and ppb figures, so that a card, a map's note and a table row
// agree on the digits of the same value. It expects a value already converted for display; it does
// no unit conversion.
std::string value4(double value) { return tools::significant(value, 4); }

// A file's name as the page shows it (tools::displayText).
std::string baseName(const std::string& path) {
    // Only the last component of the path is kept, so the page names a file without the folders it
    // was read from. A path that ends in a separator has no last component and gives an empty
    // text.
    return tools::displayText(std::filesystem::path(path).filename().string());
}

// The index counts from 0 as in the arrays, the label from 1 as a reader counts: index 0 becomes
// "R1". A receptor without a name gets the number alone, with no space after it.
std::string receptorLabel(const model::Site& site, std::int32_t index) {
    const std::string name = tools::displayText(receptorName(site, index));
    return "R" + std::to_string(index + 1) + (name.empty() ? "" : " " + name);
}

// The whole style of the page, put into the head by pageStart. In print, h2.page starts a new
// sheet, and .keep, tables and figures are not split between sheets, so a section's class decides
// its page breaks. The halo class paints a white outline before the letters themselves, which
// keeps map labels readable over lines. The class names are used as plain text in the markup
// below, so renaming one here means renaming it there.
constexpr html::Literal css = R"css(
:root { --ink: #1f2933; --muted: #52606d; --accent: #1d4e89; --rule: #d9dde3; --soft: #f3f5f8; }
* { box-sizing: border-box; }
html { background: #e9edf1; }
body { margin: 0; color: var(--ink); font: 14px/1.45 "DejaVu Sans", "Liberation Sans", "Helvetica Neue", Arial, sans-serif; }
main { max-width: 1080px; margin: 0 auto; background: #fff; padding: 30px 44px 24px; }
header.title { border-bottom: 3px solid var(--accent); padding-bottom: 12px; margin-bottom: 18px; }
.kicker { text-transform: uppercase; letter-spacing: .08em; font-size: 12px; color: var(--muted); margin: 0; }
h1 { font-size: 27px; line-height: 1.2; margin: 4px 0 6px; color: var(--accent); }
h2 { font-size: 19px; margin: 34px 0 10px; padding-bottom: 5px; border-bottom: 1px solid var(--rule); color: var(--accent); }
h3 { font-size: 15px; margin: 18px 0 6px; }
p { margin: 6px 0; }
.subtitle { color: var(--muted); margin: 0; }
.units { display: inline-block; margin-top: 8px; padding: 3px 10px; border-radius: 12px; background: var(--soft); font-size: 13px; }
.cards { display: grid; grid-template-columns: repeat(auto-fill, minmax(235px, 1fr)); gap: 12px; margin: 12px 0 4px; }
.card { border: 1px solid var(--rule); border-left: 5px solid #bd0026; border-radius: 4px; padding: 9px 12px; }
.card .what { font-size: 12px; color: var(--muted); text-transform: uppercase; letter-spacing: .04em; }
.card .value { font-size: 24px; font-weight: bold; }
.card .value small { font-size: 13px; font-weight: normal; color: var(--muted); }
.card .where { font-size: 13px; }
.card .when { font-size: 13px; color: var(--muted); white-space: nowrap; }
table { border-collapse: collapse; width: 100%; font-size: 13px; margin: 6px 0 10px; }
th, td { padding: 4px 8px; border-bottom: 1px solid var(--rule); text-align: left; vertical-align: top; }
th { background: var(--soft); font-weight: bold; }
td.num, th.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.date { white-space: nowrap; }
table.facts th { width: 26%; background: none; color: var(--muted); font-weight: normal; }
.two { display: grid; grid-template-columns: 1fr 1fr; gap: 18px; }
figure { margin: 14px 0 22px; break-inside: avoid; page-break-inside: avoid; }
.keep, table { break-inside: avoid; page-break-inside: avoid; }
h2, h3 { break-after: avoid; page-break-after: avoid; }
figcaption { color: var(--muted); font-size: 13px; margin-top: 4px; }
svg { display: block; max-width: 100%; height: auto; font-family: inherit; }
svg text.halo { paint-order: stroke; stroke: #ffffff; stroke-width: 3px; stroke-linejoin: round; }
.note { color: var(--muted); font-size: 12.5px; }
.short { color: #bd0026; }
footer { margin-top: 34px; padding-top: 8px; border-top: 1px solid var(--rule); color: var(--muted); font-size: 12px; }
.end-of-report { height: 8px; margin-top: 10px; background: #0b6e4f; }
@page { size: A4; margin: 12mm; }
@media print {
  html { background: #fff; }
  main { max-width: none; padding: 0; }
  h2.page { break-before: page; page-break-before: always; }
  .cards { grid-template-columns: repeat(3, 1fr); }
  figure svg { max-height: 108mm; width: auto; margin: 0 auto; }
  table { font-size: 11px; }
}
)css"_html;

// What the maps of one page share. The extent is worked out once, so the maps have the same scale
// and can be compared by eye. The report is held by reference and has to outlive the context.
struct MapContext {
    const ReportInputs& report;
    svg::Box world;
};

// The box every map shows: receptors, source and terrain contours.
svg::Box worldOf(const ReportInputs& report) {
    // The box starts from the receptors and is widened by the source and then the terrain, so that
    // none of them falls outside the map's frame. Without receptors it would have no extent around
    // the source, and no scale could be derived from it; it is then opened by 1000 m on each side,
    // giving a map 2 km across before the terrain is included.
    svg::Box box = svg::Box::around(report.points);
    box.include(report.placement.source());
    if (report.points.empty()) box = svg::Box{box.minX - 1000, box.minY - 1000, box.maxX + 1000, box.maxY + 1000};
    for (const TerrainContour& contour : report.terrain)
        for (const std::vector<XY>& line : contour.lines)
            for (const XY& p : line) box.include(p);
    // The margin comes last so that it applies to the final extent, and it keeps the outermost
    // markers off the frame line.
    return box.padded(0.04);
}

// The triangle is drawn around the origin, 13 units wide and from 7 above to 5 below, so the
// caller places it with a translation. The map and its legend both use it and therefore show the
// same sign.
Markup sourceSymbol() {
    return "<path d=\"M0 -7L6.5 5H-6.5Z\" fill=\"#111111\" stroke=\"#ffffff\" stroke-width=\"1.2\"/>"_html;
}

// Of `contours` terrain contours, every step-th is labelled, from the
// first: at most six labels.
std::size_t contourLabelStep(std::size_t contours) {
    // The division rounds up, which is what holds the count to six: 6 contours give (6 + 5) / 6 =
    // 1, so each is labelled, and 13 give 18 / 6 = 3, so numbers 0, 3, 6, 9 and 12 are. With no
    // contours the quotient is 0, and the lower bound of 1 keeps a loop that advances by this step
    // moving.
    constexpr std::size_t mostLabels = 6;
    return std::max<std::size_t>(1, (contours + mostLabels - 1) / mostLabels);
}

// Puts into words what drawContourLabels does; both take their step from contourLabelStep, so the
// caption cannot drift from the drawing. The table of words covers steps 2 to 4 and larger ones
// are written in figures: 20 contours give step 4, "every fourth", and 30 give step 5, "every
// 5th". The phrase "from the lowest" is true only as long as the terrain contours are listed by
// rising height.
std::string contourLabelNote(std::size_t contours) {
    static const char* const ordinals[] = {"", "", "second", "third", "fourth"};
    const std::size_t step = contourLabelStep(contours);
    if (step == 1) return "labels in metres";
    const std::string every = step < 5 ? std::string(ordinals[step]) : std::to_string(step) + "th";
    return "every " + every + " labelled, from the lowest, in metres";
}

// The heights of the terrain contours, as a map labels its index
// contours: every one of up to six, otherwise the first and every k-th
// after it, so that at most six are labelled.  Each label stands on its own
// contour, in a row along the ray that reaches the most contours where that
// is clear, elsewhere on the contour away from the receptors' markers, and
// never over another label or what `obstacles` hold.
void drawContourLabels(svg::Document& doc, const svg::MapFrame& frame, const svg::Box& page,
                       const ReportInputs& report, const std::vector<svg::Box>& obstacles) {
    constexpr double fontSize = 9.0;
    const std::size_t step = contourLabelStep(report.terrain.size());
    // Plans and texts grow together, one of each per labelled contour, so an index into the placed
    // positions below is also the index of the text. A contour must never add one without the
    // other.
    std::vector<LabelPlan> plans;
    std::vector<std::string> texts;
    // The loop visits only the contours to be labelled. The others take no part in the placing,
    // although their lines are still drawn by mapSvg.
    for (std::size_t k = 0; k < report.terrain.size(); k += step) {
        const TerrainContour& contour = report.terrain[k];
        LabelPlan plan;
        // The contour's own label point comes first and points along its lines follow as
        // alternatives. A contour whose lines are all too short still has this one candidate.
        plan.candidates.push_back(frame.toPage(contour.labelAt));
        for (const std::vector<XY>& line : contour.lines) {
            // A line of a single point has no segment, and mapSvg skips it too, so a label there
            // would stand on a contour nobody can see.
            if (line.size() < 2) continue;
            for (const XY& p : pointsAlong(line)) plan.candidates.push_back(frame.toPage(p));
        }
        // The width is estimated from the number of characters, since no font is measured here:
        // "250 m" has five, which makes 5.2 x 5 + 3 = 29 px. The text has to be added before the
        // width is taken, because the width reads the last element of texts.
        texts.push_back(tools::compact(static_cast<double>(contour.elevationMetres), 4) + " m");
        // A digit of the page's sans-serif at 9 px is about 5 px wide; the
        // halo adds 1.5 px on each side.
        plan.width = 5.2 * static_cast<double>(texts.back().size()) + 3.0;
        plan.height = fontSize + 2.0;
        plans.push_back(std::move(plan));
    }
    // The markers are given in page coordinates like the candidates, not in metres, because the
    // distances compared in the placing are pixels.
    std::vector<XY> markers;
    for (const XY& p : report.points) markers.push_back(frame.toPage(p));
    // The clearance repeats the receptor circle of mapSvg, its radius of 4.3 plus its stroke width
    // of 0.7. If the circles are made larger there, this sum has to follow or labels will touch
    // them.
    const std::vector<std::optional<XY>> placed = placeLabels(plans, markers, 4.3 + 0.7, obstacles, page, 3.0);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // No position means that no candidate was free. The contour then goes without a label,
        // which is preferred to one lying over a marker or another label.
        if (!placed[i]) continue;
        // An SVG text stands on its baseline, so the text is moved down by 3 px, about a third of
        // its size, to bring the middle of the digits onto the contour.
        doc.text({placed[i]->x, placed[i]->y + 3}, texts[i], fontSize, "middle", svg::terrainLine,
                 "class=\"halo\""_html);
    }
}

// Draws one map with its legend. SVG paints later elements over earlier ones, so the order of the
// steps is the stacking order: ground, shaded areas, terrain, isopleths, source, receptors,
// contour labels, the ring and note of the highest receptor, and at the end the frame with its
// furniture. The map's values and dates are read with the same index as the report's points, so
// the three lists must have the receptors in the same order. The siteMap flag changes only the
// class of the circles.
Markup mapSvg(const MapContext& context, const ValueMap& map, bool siteMap, const std::string& svgId) {
    const ReportInputs& report = context.report;
    const model::Site& site = report.inputs.site;
    svg::Document doc(1000, 760, svgId, "Map of the " + map.title + " values");
    // The map's field within the 1000 by 760 drawing. The 72 units on its left are for the axis
    // figures, and the 258 on its right hold the legend, which starts at x = 770.
    const svg::Box page{72, 16, 742, 694};
    const svg::MapFrame frame(context.world, page);
    const svg::ColourRamp ramp(map.levels);
    // An id counts for the whole HTML page, not for one drawing, and the clipping refers to it by
    // name. Each map must therefore be given its own svgId; two maps with the same one would share
    // the first one's clip.
    const std::string clipId = svgId + "-clip";

    doc.add(html::format("<defs><clipPath id=\"{}\"><rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/></clipPath></defs>",
                         clipId, svg::number(page.minX), svg::number(page.minY), svg::number(page.width()),
                         svg::number(page.height())));
    doc.rect(page, svg::mapGround);
    const bool local = report.localCrs;
    svg::drawFrame(doc, frame, local ? "km east of the source" : "easting (km)",
                   local ? "km north of the source" : "northing (km)");
    // From here to the closing tag after the labels everything is clipped to the field. The
    // opening and the closing are added as separate pieces, so an early return between them would
    // leave the group open.
    doc.add(html::format("<g clip-path=\"url(#{})\">", clipId));

    // Areas between the isopleths, then the terrain, then the isopleths.
    if (map.hasIsopleths) {
        for (const Band& band : map.isopleths.bands) {
            // The colour comes from the lower edge of the band. Class 0 lies below the first level
            // and is left unpainted, so that the ground of the map shows there.
            const std::size_t cls = ramp.classOf(band.low);
            if (cls == 0) continue;
            // The polygons of a band go into one path because the even-odd rule works within a
            // path only: an inner ring cuts a hole in the outer one. Drawn as separate paths, a
            // hole would be filled over.
            std::string data;
            for (const auto& polygon : band.polygons) data += frame.pathData(polygon);
            doc.path(data, ramp.areaColour(cls), "none", 0, "fill-rule=\"evenodd\""_html);
        }
    }
    // The terrain is drawn over the shaded areas, which would hide it otherwise, and under the
    // isopleths, which are the subject of the map.
    for (const TerrainContour& contour : report.terrain) {
        for (const std::vector<XY>& line : contour.lines) {
            if (line.size() < 2) continue;
            doc.path(frame.pathData(line, false), "none", svg::terrainLine, 0.9, "stroke-opacity=\"0.85\""_html);
        }
    }
    if (map.hasIsopleths) {
        for (const Isoline& isoline : map.isopleths.lines) {
            std::string data;
            for (const std::vector<XY>& line : isoline.lines) data += frame.pathData(line, false);
            doc.path(data, "none", "#7f1d1d", 0.9, "stroke-opacity=\"0.8\""_html);
        }
    }

    // The source, then the receptors, the highest ringed.
    const XY source = frame.toPage(report.placement.source());
    doc.add(html::format("<g transform=\"translate({} {})\">{}</g>", svg::number(source.x), svg::number(source.y),
                         sourceSymbol()));
    // The strict comparison leaves the first of equal receptors in place, the same rule as in
    // peakOf, so the ring on the map and the receptor named on the summary card agree. For a map
    // without values the index stays 0 and is not used, since noteHighest below is then false.
    std::size_t highest = 0;
    for (std::size_t r = 0; r < map.values.size(); ++r)
        if (map.values[r] > map.values[highest]) highest = r;
    for (std::size_t r = 0; r < map.values.size(); ++r) {
        const XY at = frame.toPage(report.points[r]);
        // A value without a date, such as a period mean, gets no trailing comma in its title.
        const std::string when = map.when[r].empty() ? std::string() : ", " + map.when[r];
        const std::string title = receptorLabel(site, static_cast<std::int32_t>(r)) + ": " + value4(map.values[r]) +
                                  " " + unit + when;
        // The data-receptor number counts from 1 and matches the "R" number in the title. The
        // title element is what a browser shows when the pointer rests on the circle. Only the
        // site map's circles carry receptorMarkerClass, so a search for that class does not meet
        // the same receptor again on the other maps.
        doc.add(html::format("<circle class=\"{}\" data-receptor=\"{}\" cx=\"{}\" cy=\"{}\" r=\"4.3\" fill=\"{}\" "
                             "stroke=\"#33302e\" stroke-width=\"0.7\"><title>{}</title></circle>",
                             siteMap ? receptorMarkerClass : "receptor-dot", r + 1, svg::number(at.x),
                             svg::number(at.y), ramp.colour(ramp.classOf(map.values[r])), title));
    }
    // The highest receptor's note, and what the corners hold: the contour
    // labels keep clear of them, and of the receptors' markers, above which
    // they are drawn.
    const XY northArrowAt{page.maxX - 34, page.minY + 46};
    const XY scaleBarAt{page.minX + 20, page.maxY - 18};
    // The north arrow's disc (56 px tall) with its N, and the scale bar's
    // white box (its bar at most a fifth of the page).
    std::vector<svg::Box> corners = {
        {northArrowAt.x - 36, northArrowAt.y - 36, northArrowAt.x + 36, northArrowAt.y + 36},
        {scaleBarAt.x - 8, scaleBarAt.y - 24, scaleBarAt.x + page.width() / 5.0 + 40, scaleBarAt.y + 12}};
    // The source's triangle reaches 6.5 to either side and 7 up; the box adds a little for its
    // white edge.
    corners.push_back({source.x - 9, source.y - 9, source.x + 9, source.y + 8});
    // When the values are all zero, no receptor stands out, and neither the ring nor the note is
    // drawn.
    const bool noteHighest = !map.values.empty() && map.values[highest] > 0.0;
    const std::string maxText = noteHighest ? "max " + value4(map.values[highest]) + " " + unit : std::string();
    XY maxAt;
    bool maxLeft = false;
    if (noteHighest) {
        maxAt = frame.toPage(report.points[highest]);
        // The note stands to the right of its marker unless that is within 180 units of the
        // field's right edge, that is, beyond x = 562, where the clipping could cut it off. A
        // marker at x = 600 has its note on the left, ending at 587.
        maxLeft = maxAt.x > page.maxX - 180;
        // The size of the string is in bytes, and in UTF-8 the micro sign and the raised 3 take
        // two each, so the estimate leans to the wide side: "max 12.34" with its unit has 15
        // characters but 17 bytes, giving 122.4 px.
        const double width = 7.2 * static_cast<double>(maxText.size());
        const double x = maxAt.x + (maxLeft ? -13 : 13);
        // The box follows the text drawn below, whose baseline is 10 px above the marker's centre.
        // If the offset of 13 or the font size changes there, this box has to change as well.
        corners.push_back({maxLeft ? x - width : x, maxAt.y - 22, maxLeft ? x : x + width, maxAt.y - 6});
        // The ring has a radius of 9.5 and a stroke of 2.2, so it reaches 9.5 + 1.1 = 10.6 from
        // the centre; 11 covers it.
        corners.push_back({maxAt.x - 11, maxAt.y - 11, maxAt.x + 11, maxAt.y + 11});
    }
    // The labels can only be placed once the whole list of areas to keep free is known, which is
    // why the note's box is worked out before the note itself is drawn.
    drawContourLabels(doc, frame, page, report, corners);
    if (noteHighest) {
        // The ring and the note come after the contour labels, so they lie on top of anything near
        // them.
        doc.circle(maxAt, 9.5, "none", svg::accent, 2.2);
        doc.text({maxAt.x + (maxLeft ? -13 : 13), maxAt.y - 10}, maxText, 12, maxLeft ? "end" : "start", svg::accent,
                 "class=\"halo\" font-weight=\"bold\""_html);
    }
    // Ends the clipped group. The frame line follows outside it, because half of its width lies
    // beyond the field and would be cut away.
    doc.add("</g>"_html);
    doc.rect(page, "none", svg::ink, 1.2);
    svg::drawNorthArrow(doc, northArrowAt, 56);
    svg::drawScaleBar(doc, frame, scaleBarAt);

    // The legend repeats the radius and stroke of the receptors and the colour of the isopleths as
    // literal text. A change to how the map draws them has to be made here too. Isopleths and
    // terrain are listed only when the map has them.
    std::vector<svg::LegendSymbol> symbols;
    symbols.push_back({sourceSymbol(), "source (" + std::to_string(site.stacks.stackCount) + " stacks)"});
    symbols.push_back({"<circle r=\"4.3\" fill=\"#fd8d3c\" stroke=\"#33302e\" stroke-width=\"0.7\"/>"_html, "receptor"});
    symbols.push_back(
        {"<circle r=\"7\" fill=\"none\" stroke=\"#1d4e89\" stroke-width=\"2.2\"/>"_html, "highest receptor"});
    if (map.hasIsopleths)
        symbols.push_back({"<path d=\"M-10 0H10\" stroke=\"#7f1d1d\" stroke-width=\"1.2\"/>"_html, "isopleth"});
    if (!report.terrain.empty())
        symbols.push_back({"<path d=\"M-10 0H10\" stroke=\"#a0785a\" stroke-width=\"1.2\"/>"_html, "terrain contour"});
    // The legend's column is 230 units wide: a long title ("4th highest
    // daily maximum 1-hour") is set smaller to stay within it.
    const std::string legendTitle = tools::capitalised(map.title);
    // Up to 28 characters fit at size 13. Beyond that the size shrinks in proportion and is
    // rounded down: 35 characters give 13 x 28 / 35 = 10.4, hence 10. It stops at 9, which is
    // reached at 37 characters or more, so that a long title stays legible.
    const double titleSize =
        legendTitle.size() <= 28 ? 13.0
                                 : std::max(9.0, std::floor(13.0 * 28.0 / static_cast<double>(legendTitle.size())));
    doc.text({770, 30}, legendTitle, titleSize, "start", svg::ink, "font-weight=\"bold\""_html);
    svg::drawLegend(doc, {770, 40}, unit, ramp, symbols, map.hasIsopleths);
    return doc.markup();
}

// Wraps a map in a figure and writes its caption. For the site map the caption says where the
// terrain lines come from, and the empty case is tested first, so the note on labelling is only
// asked for when there are contours. The id is handed on to mapSvg and has to be unique on the
// page.
Markup mapFigure(const MapContext& context, const ValueMap& map, bool siteMap, const std::string& id) {
    const ReportInputs& report = context.report;
    std::string caption;
    if (siteMap)
        caption = "Site map. Receptors coloured by their highest 1-hour value; " +
                  std::string(map.hasIsopleths ? "isopleths and shaded areas of the same values (interpolated "
                                                 "linearly between receptors); "
                                               : "") +
                  (report.terrain.empty()       ? std::string("no TERRAIN section in the deck.")
                   : !report.terrainDem.empty() ? "terrain contours of the elevation model " +
                                                      baseName(report.terrainDem) + " (" +
                                                      contourLabelNote(report.terrain.size()) + ")."
                                                : "terrain contours from the deck's TERRAIN table (" +
                                                      contourLabelNote(report.terrain.size()) + ").");
    else
        caption = "Receptors coloured by their " + map.title + " value" +
                  (map.hasIsopleths ? ", with its isopleths." : ".");
    // Readers need to know whether the levels were chosen by the user or derived from the values,
    // since derived levels differ from map to map and the same colour then stands for different
    // concentrations.
    caption += " Levels in " + std::string(unit) + (report.levelsGiven ? " as asked for." : ", rounded to span the values.");
    return html::format("<figure>{}<figcaption>{}</figcaption></figure>", mapSvg(context, map, siteMap, id), caption);
}

// One card of a summary. The value is in micrograms per cubic metre, so callers convert first. The
// ppb figure appears only with a molecular weight, and an empty date leaves its line out
// altogether instead of showing a blank one.
Markup card(const ReportInputs& report, const std::string& what, double value, const std::string& where,
            const std::string& when) {
    const Markup ppb = report.molecularWeight
                           ? html::format(" <small>({} ppb)</small>",
                                          value4(static_cast<double>(partsPerBillion(static_cast<float>(value),
                                                                                     *report.molecularWeight))))
                           : Markup();
    return html::format("<div class=\"card\"><div class=\"what\">{}</div><div class=\"value\">{} <small>{}</small>{}"
                        "</div><div class=\"where\">{}</div>{}</div>",
                        what, value4(value), unit, ppb, where,
                        when.empty() ? Markup() : html::format("<div class=\"when\">{}</div>", when));
}

// The highest value of a map and where and when it was.
struct Peak {
    // In micrograms per cubic metre, as the map holds it.
    double value = 0.0;
    // Counted from 0. It stays 0 for a run without receptors, where exists is false and the number
    // means nothing.
    std::int32_t receptor = 0;
    // Stays empty for the period mean, which has no single hour, and where the rank has no value.
    std::string when;
    // Set when the block behind the value lacks too many of its hours; summaryCards then says so
    // beside the date.
    bool isShort = false;
    bool exists = false;  // false when the run has fewer periods than the rank
};

// Finds the receptor from the map's values and then goes back to the ranked values for the period,
// because the date and the short mark belong to that period. The map's series number is the index
// into both the series and the ranks, and its rank picks the entry. Equal values keep the receptor
// with the lower number.
Peak peakOf(const ReportInputs& report, const ValueMap& map) {
    Peak peak;
    const Series& series = report.values.series[map.series];
    const std::int32_t receptors = report.inputs.site.receptors.receptorCount;
    for (std::int32_t r = 0; r < receptors; ++r)
        if (map.values[static_cast<std::size_t>(r)] > map.values[static_cast<std::size_t>(peak.receptor)]) peak.receptor = r;
    // Without receptors the loop above does nothing, and this return comes before the first access
    // to the values.
    if (receptors == 0) return peak;
    peak.value = map.values[static_cast<std::size_t>(peak.receptor)];
    // A mean over the whole run is present for each receptor, so it needs no look at the ranks.
    peak.exists = series.kind == SeriesKind::period;
    if (series.kind != SeriesKind::period) {
        const Ranked& ranked = report.values.ranks[map.series].at(peak.receptor, map.rank);
        // A negative period marks a rank that the run was too short to fill. The peak then keeps
        // exists false, and the zero in its value must not be shown as a concentration.
        if (ranked.period >= 0) {
            peak.exists = true;
            const auto p = static_cast<std::size_t>(ranked.period);
            peak.when = dateText(series.momentOf(p, peak.receptor, receptors, report.inputs.timeline));
            peak.isShort = series.periods[p].isShort();
        }
    }
    return peak;
}

// One card for each map meant for the report, in the order of the maps. A rank without a value
// still gets a card, with words in place of the number, so that it is not mistaken for one left
// out.
Markup summaryCards(const ReportInputs& report) {
    Markup cards = "<div class=\"cards\">"_html;
    const model::Site& site = report.inputs.site;
    for (const ValueMap& map : report.maps) {
        if (!map.inReport) continue;
        const Peak peak = peakOf(report, map);
        const std::string title = tools::capitalised(map.title);
        if (!peak.exists) {
            cards += html::format("<div class=\"card\"><div class=\"what\">{}</div><div class=\"where\">none: the run "
                                  "has fewer periods than this rank</div></div>",
                                  title);
            continue;
        }
        std::string when = peak.when;
        if (peak.isShort) when += " (short block)";
        // The period mean has no date of its own, so the number of records it was taken over is
        // given instead.
        if (report.values.series[map.series].kind == SeriesKind::period)
            when = "over " + std::to_string(report.inputs.values.records) + " records";
        cards += card(report, title, peak.value, "at " + receptorLabel(site, peak.receptor), when);
    }
    return cards + "</div>"_html;
}

// Where the deck is projected: the angle between grid north (up on every
// map, the deck's y axis, the model's wind directions) and true north.
Markup convergenceNote(const ReportInputs& report) {
    // An empty result lets the caller put the note after the coordinate system without a test of
    // its own.
    if (!report.convergence) return {};
    const double angle = *report.convergence;
    // The rounded text is tested, not the angle. An angle of 0.004 degrees rounds to zero at two
    // decimals, and the sentence would otherwise claim a deviation of 0 degrees to one side. The
    // sign is left out of the figure and goes into the word: a positive angle puts true north east
    // of grid north.
    const std::string degrees = tools::decimalText(std::abs(angle), 2);
    if (degrees == "0")
        return "; grid north (up on the maps) is true north at the source, to a hundredth of a degree"_html;
    return html::format("; grid convergence at the source: true north is {}&deg; {} of grid north (up on the maps, the "
                        "deck's y axis and the north of its wind directions)",
                        degrees, angle > 0.0 ? "east" : "west");
}

// The value is markup because several rows carry marks or notes of their own; plain text is turned
// into markup by the caller.
Markup factsRow(std::string_view name, const Markup& value) {
    return html::format("<tr><th>{}</th><td>{}</td></tr>", name, value);
}

// Writes the facts about the run as a table of names and values, followed by the table of stacks.
// Rows for the threshold, the background and the ppb conversion appear only when they were given,
// while terrain and meteorology have a row in any case, which says so when they are absent.
Markup inputsSection(const ReportInputs& report) {
    const Inputs& inputs = report.inputs;
    const model::Site& site = inputs.site;
    const model::StackSet& stacks = site.stacks;
    Markup section = "<h2 id=\"inputs\">The run in brief</h2><table class=\"facts\">"_html;
    section += factsRow("Input deck",
                        html::format("{} &mdash; {}; {} stacks on one base at x = {:.1f} m, y = {:.1f} m (deck "
                                     "metres), base {:.1f} m",
                                     baseName(inputs.deckPath), tools::displayText(pollutantName(site)),
                                     stacks.stackCount, static_cast<double>(stacks.sourceX),
                                     static_cast<double>(stacks.sourceY), static_cast<double>(stacks.baseElevation)));
    // The first receptor sets both bounds, so that ground below sea level or far above zero is not
    // compared with the starting zeros. Without receptors both remain 0.
    float lowest = 0.0f, highest = 0.0f;
    for (std::size_t r = 0; r < static_cast<std::size_t>(site.receptors.receptorCount); ++r) {
        const float h = site.receptors.receptorHeight[r];
        if (r == 0 || h < lowest) lowest = h;
        if (r == 0 || h > highest) highest = h;
    }
    section += factsRow("Receptors", html::format("{}, ground from {:.1f} m to {:.1f} m", site.receptors.receptorCount,
                                                  static_cast<double>(lowest), static_cast<double>(highest)));
    // An elevation model takes precedence over the deck's table, as it does in the captions of
    // mapFigure. The range is read from the first and last contour, which is right only while they
    // are ordered by height.
    if (!report.terrainDem.empty()) {
        section += factsRow("Terrain", html::format("{} contours of the elevation model {} (the site file's), {:.0f} m to "
                                                    "{:.0f} m{}",
                                                    report.terrain.size(), baseName(report.terrainDem),
                                                    static_cast<double>(report.terrain.front().elevationMetres),
                                                    static_cast<double>(report.terrain.back().elevationMetres),
                                                    site.hasTerrain ? ", at the heights of the TERRAIN table's contours"
                                                                    : ""));
    } else if (site.hasTerrain && !report.terrain.empty()) {
        section += factsRow("Terrain", html::format("{} contours of the TERRAIN table, {:.0f} m to {:.0f} m",
                                                    report.terrain.size(),
                                                    static_cast<double>(report.terrain.front().elevationMetres),
                                                    static_cast<double>(report.terrain.back().elevationMetres)));
    } else {
        section += factsRow("Terrain", "no TERRAIN section"_html);
    }
    Markup conc = html::format("{} &mdash; {} records of {} receptors", baseName(inputs.concentrationPath),
                               inputs.values.records, inputs.values.receptors);
    // With a window above 1 the records are themselves averages over several hours. The reader has
    // to know this, since every figure below is built on them.
    if (inputs.timeline.window() > 1)
        conc += html::format(", each a {}-hour running average (written by AVERAGE)", inputs.timeline.window());
    // The values are still reported when the end mark is missing, and this warning is the place
    // where the page says that they may not cover the whole run.
    if (inputs.concentrationsEndWithoutMark)
        conc += "; <span class=\"short\">the file ends without its end mark: the run that wrote it may have been cut "
                "short, and its last records may be missing</span>"_html;
    section += factsRow("Concentration file", conc);
    if (inputs.timeline.isDated()) {
        // The breaks are record numbers, so the first one can be turned into a date directly. They
        // matter because averages across a gap have fewer hours to work with.
        const std::vector<std::int32_t> breaks = inputs.timeline.sequenceBreaks();
        Markup met = html::format("{} &mdash; {} hours; the records run from {} to {}", baseName(inputs.meteorologyPath),
                                  inputs.meteorologyHours, dateText(inputs.timeline.at(0)),
                                  dateText(inputs.timeline.at(inputs.values.records - 1)));
        if (breaks.empty()) {
            met += ", without a gap"_html;
        } else {
            met += html::format("; the hours are interrupted {} time{} (first at {})", breaks.size(),
                                breaks.size() == 1 ? "" : "s", dateText(inputs.timeline.at(breaks.front())));
        }
        section += factsRow("Hourly meteorological file", met);
    } else {
        section += factsRow("Hourly meteorological file",
                            "not given: dates are case-hours counted from the first record (&ldquo;hour k&rdquo;)"_html);
    }
    // Only the block averages are listed by their titles; the period mean and the daily maxima are
    // added in words after the loop, so they are not named twice.
    std::string averaging;
    for (const Series& series : report.values.series) {
        if (series.kind != SeriesKind::block) continue;
        averaging += (averaging.empty() ? "" : ", ") + series.title;
    }
    averaging += ", the period mean and the daily maxima; " + std::to_string(report.values.ranks.front().ranks) +
                 " ranks per receptor";
    section += factsRow("Averaging", html::format("{}; a block with fewer than three quarters of its hours present is "
                                                  "marked <span class=\"short\">&dagger;</span>",
                                                  averaging));
    // The threshold is already in the display unit and is not converted. A value equal to it
    // counts as an exceedance.
    if (report.values.threshold)
        section += factsRow("Threshold", html::format("{} {} (values at or above it are counted)",
                                                      value4(static_cast<double>(*report.values.threshold)), unit));
    if (!report.background.empty())
        section += factsRow("Background", html::format("{}, added to every hour of the model's values before any "
                                                       "average: every value of this report includes it",
                                                       report.background));
    // The factor 24.45 is the volume in litres of one mole of an ideal gas at the stated
    // temperature and pressure. With a weight of 64 g/mol, 100 micrograms per cubic metre make 100
    // x 24.45 / 64 = 38.2 ppb.
    if (report.molecularWeight)
        section += factsRow("Units", html::format("{} and ppb (parts per billion by volume at 25 &deg;C and 1 atm: "
                                                  "ppb = {} &times; 24.45 / {} g/mol)",
                                                  unit, unit, tools::decimalText(*report.molecularWeight, 4)));
    section += factsRow("Coordinates", html::format("{}{}", report.run.crs, convergenceNote(report)));
    section += "</table>"_html;

    section += "<div class=\"keep\"><h3>Stacks</h3><table><tr><th>#</th><th>code</th><th class=\"num\">height (m)</th>"
               "<th class=\"num\">diameter (m)</th><th class=\"num\">exit velocity (m/s)</th><th class=\"num\">gas "
               "temperature (K)</th><th class=\"num\">emission (g/s)</th></tr>"_html;
    // The stack arrays are read side by side with one index, and the first column counts from 1.
    for (std::size_t s = 0; s < static_cast<std::size_t>(stacks.stackCount); ++s) {
        section += html::format("<tr><td>{}</td><td>{}</td><td class=\"num\">{:.1f}</td><td class=\"num\">{:.2f}</td>"
                                "<td class=\"num\">{:.1f}</td><td class=\"num\">{:.1f}</td><td class=\"num\">{:.2f}</td>"
                                "</tr>",
                                s + 1, tools::displayText(stackCode(site, s)),
                                static_cast<double>(stacks.stackHeight[s]), static_cast<double>(stacks.diameter[s]),
                                static_cast<double>(stacks.exitVelocity[s]),
                                static_cast<double>(stacks.stackTemperature[s]),
                                static_cast<double>(stacks.emissionRate[s]));
    }
    section += "</table></div>"_html;
    // With hourly emissions the rates in the table are not the ones behind the concentrations, so
    // the note keeps a reader from checking the results against them.
    if (site.parameters.hourlyEmissions == 1)
        section += "<p class=\"note\">PR024 is 1: the model took the emissions hour by hour from the hourly emissions "
                   "file; the rates above are those of the STACKS section.</p>"_html;
    return section;
}

// With --ppb, the value (ug/m3) in ppb as a cell of its own; nothing
// without.
Markup ppbCell(const ReportInputs& report, float ugm3) {
    // This cell and ppbHeading depend on the same condition, so a table that uses both keeps its
    // heading and its rows at the same number of columns. Using one without the other would shift
    // the cells that follow.
    if (!report.molecularWeight) return {};
    return html::format("<td class=\"num\">{}</td>",
                        value4(static_cast<double>(partsPerBillion(ugm3, *report.molecularWeight))));
}
Markup ppbHeading(const ReportInputs& report) {
    return report.molecularWeight ? "<th class=\"num\">ppb</th>"_html : Markup();
}

// Writes the cells for value, ppb, receptor and date; the caller adds the cells before them and
// ends the row. The value comes in grams per cubic metre, as the series hold it. The period is an
// index into the periods of the series and has to be 0 or above, so callers first check that the
// rank has a value.
Markup valueCell(const ReportInputs& report, std::size_t s, std::int32_t receptor, std::int32_t period, float value) {
    const Series& series = report.values.series[s];
    const std::int32_t receptors = report.inputs.site.receptors.receptorCount;
    const float ugm3 = microgramsPerCubicMetre(value);
    Markup cell = html::format("<td class=\"num\">{}", value4(microgramsPerCubicMetreWide(value)));
    // Only block averages get the dagger here. The kind is tested first, so the periods are not
    // looked at for a period mean.
    if (series.kind == SeriesKind::block && series.periods[static_cast<std::size_t>(period)].isShort())
        cell += "<span class=\"short\">&dagger;</span>"_html;
    cell += "</td>"_html + ppbCell(report, ugm3);
    cell += html::format("<td>{}</td><td class=\"date\">", receptorLabel(report.inputs.site, receptor));
    // A mean over the run has no hour at which it ends, so words stand in the date column.
    if (series.kind == SeriesKind::period)
        cell += "the whole run"_html;
    else
        cell += html::text(
            dateText(series.momentOf(static_cast<std::size_t>(period), receptor, receptors, report.inputs.timeline)));
    return cell + "</td>"_html;
}

// Writes two kinds of table: for each averaging time and rank the receptor where that rank's value
// is highest, and then the highest values over all receptors together. In the second a receptor
// can appear several times; in the first it stands once per row and rank.
Markup designValuesSection(const ReportInputs& report) {
    const DesignValues& values = report.values;
    const std::int32_t receptors = report.inputs.site.receptors.receptorCount;
    Markup section = "<h2 class=\"page\" id=\"design-values\">Design values</h2>"_html;
    section += html::format("<p>For each averaging time and rank, the receptor where the rank's value is highest: the "
                            "highest value of the run, the highest second-highest value, and so on. Values in {}; dates "
                            "are the hour the period ends at.</p>",
                            unit);
    section += html::format("<table><tr><th>averaging</th><th>rank</th><th class=\"num\">{}</th>{}<th>receptor</th>"
                            "<th>date</th></tr>",
                            unit, ppbHeading(report));
    for (std::size_t s = 0; s < values.series.size(); ++s) {
        const Series& series = values.series[s];
        // A period series has one mean per receptor, so it gets a single row however many ranks
        // the others have.
        const std::int32_t lastRank = series.kind == SeriesKind::period ? 1 : values.ranks[s].ranks;
        for (std::int32_t k = 1; k <= lastRank; ++k) {
            // Gives both kinds of series the same form. The period mean is presented as a ranked
            // value of period 0, so it passes the test for a missing rank below and needs no
            // branch of its own.
            const auto valueAt = [&](std::int32_t r) {
                return series.kind == SeriesKind::period ? Ranked{series.value(0, r, receptors), 0}
                                                         : values.ranks[s].at(r, k);
            };
            // The value -1 stands for no receptor found. A receptor whose rank is unfilled has a
            // negative period and is passed over, and among equal values the lower number stays,
            // because only a greater value replaces it.
            std::int32_t best = -1;
            for (std::int32_t r = 0; r < receptors; ++r) {
                const Ranked ranked = valueAt(r);
                if (ranked.period >= 0 && (best < 0 || ranked.value > valueAt(best).value)) best = r;
            }
            // The averaging time is written only on the row of its first rank; the rows below
            // leave the cell empty so that the ranks read as a group.
            section += html::format("<tr><td>{}</td><td>{}</td>", k == 1 ? series.title : std::string(),
                                    series.kind == SeriesKind::period ? std::string("mean") : std::to_string(k));
            if (best < 0) {
                // The dash takes the value's column, and the text spans what remains: receptor and
                // date, and ppb as well where there is such a column.
                section += html::format("<td class=\"num\">&ndash;</td><td colspan=\"{}\">fewer periods than ranks</td></tr>",
                                        report.molecularWeight ? 3 : 2);
                continue;
            }
            const Ranked ranked = valueAt(best);
            section += valueCell(report, s, best, ranked.period, ranked.value) + "</tr>"_html;
        }
    }
    section += "</table>"_html;

    section += "<h3>The ten highest values of each averaging time, over all receptors</h3>"
               "<p class=\"note\">The full lists (the fifty highest) are in top.csv; every receptor's values are in "
               "receptors.csv.</p><div class=\"two\">"_html;
    for (std::size_t s = 0; s < values.series.size(); ++s) {
        const Series& series = values.series[s];
        // A series without a list of highest values gets no table, not an empty one.
        if (values.top[s].empty()) continue;
        section += html::format("<div><table><tr><th colspan=\"{}\">{}</th></tr><tr><th>#</th><th class=\"num\">{}</th>"
                                "{}<th>receptor</th><th>date</th></tr>",
                                report.molecularWeight ? 6 : 5, series.title, unit, ppbHeading(report));
        // A short run can have fewer than ten values, so the list's own length bounds the loop.
        const std::size_t shown = std::min<std::size_t>(10, values.top[s].size());
        for (std::size_t k = 0; k < shown; ++k) {
            const TopValue& top = values.top[s][k];
            section += html::format("<tr><td>{}</td>{}</tr>", k + 1,
                                    valueCell(report, s, top.receptorIndex, top.period, top.value));
        }
        section += "</table></div>"_html;
    }
    section += "</div><p class=\"note\"><span class=\"short\">&dagger;</span> a block with fewer than three quarters "
               "of its hours present (the mean of the hours present).</p>"_html;
    return section;
}

// Charts the record values at one receptor, the one that holds the highest entry in the first
// series' list of highest values. If there is no such entry there is nothing to choose a receptor
// by, and the section comes back empty.
Markup timeSeriesSection(const ReportInputs& report) {
    const Inputs& inputs = report.inputs;
    if (report.values.top.empty() || report.values.top.front().empty()) return {};
    const std::int32_t receptor = report.values.top.front().front().receptorIndex;
    std::vector<double> series;
    // One value is added for each record, in the order of the file, so that position k in the list
    // belongs to record k of the timeline handed to the chart.
    series.reserve(static_cast<std::size_t>(inputs.values.records));
    for (std::int32_t k = 0; k < inputs.values.records; ++k)
        series.push_back(microgramsPerCubicMetreWide(inputs.values.at(k, receptor)));
    const std::string label = receptorLabel(inputs.site, receptor);
    Markup section = html::format("<h2 class=\"page\" id=\"time-series\">Time series at {}</h2>", label);
    // The number 910 stands for the chart's width in pixels, as the sentence says, and has to
    // agree with what timeSeriesChart draws. A year of 8760 hourly records exceeds it, so the
    // explanation of the band is given; a month of 744 does not, and the sentence is left out.
    section += html::format("<p>Every record of the concentration file at the receptor with the highest {} value{}.</p>",
                            report.values.hourly().title,
                            inputs.values.records > 910 ? " (where records outnumber the chart's pixels, the band spans "
                                                          "the lowest and highest value of each pixel's records)"_html
                                                        : Markup());
    section += html::format(
        "<figure>{}</figure>",
        timeSeriesChart(series, inputs.timeline, report.values.threshold, "Time series at " + label));
    return section;
}

// The wind and stability come from the headers of the concentration records, not from the
// meteorological file, so the section can be written for a run without that file. The shares count
// records, each with the same weight.
Markup weatherSection(const ReportInputs& report) {
    const std::vector<common::ConcentrationHeader>& headers = report.inputs.headers;
    Markup section = "<h2 id=\"weather\">Wind and stability</h2>"_html;
    section += html::format("<p>From the weather the model wrote with each record (DIR, SPD and STAB: the hour's values "
                            "after the replacement of missing data), {} records.</p>",
                            headers.size());
    section += html::format("<div class=\"two\"><figure>{}<figcaption>Wind rose: the share of records by the direction "
                            "the wind blows from and its speed.</figcaption></figure><figure>{}<figcaption>Stability "
                            "classes: the share of records in each class, from 1 (A, very unstable) through 4 (D, "
                            "neutral) to 6 (F, stable).</figcaption></figure></div>",
                            windRose(headers), stabilityChart(headers));
    return section;
}

// The notes on units and background return empty markup when they do not apply, so the page
// headers can insert them without a condition. Their own leading space belongs to them for the
// same reason.
Markup unitsNote(const ReportInputs& report) {
    if (!report.molecularWeight) return {};
    return html::format(" and in ppb for a molecular weight of {} g/mol", tools::decimalText(*report.molecularWeight, 4));
}

Markup backgroundNote(const ReportInputs& report) {
    if (report.background.empty()) return {};
    return html::format(" Every value includes a background of {}.", report.background);
}

// "SO2 from 4 stacks at 117 receptors".
std::string reportTitle(const model::Site& site) {
    // A deck without a pollutant name gets the word "Concentrations" in its place, so that the
    // title does not begin with "from".
    const std::string pollutant = tools::displayText(pollutantName(site));
    return (pollutant.empty() ? std::string("Concentrations") : pollutant) + " from " +
           std::to_string(site.stacks.stackCount) + " stacks at " + std::to_string(site.receptors.receptorCount) +
           " receptors";
}

// The page up to its header: the document's head with its style.
Markup pageStart(const std::string& title, const std::string& deck) {
    // Opens the document, its body and its main element, which pageEnd closes; the two have to be
    // used as a pair.
    Markup page;
    // Room for a mebibyte is set aside at once, because the callers keep adding sections to this
    // same object and the maps are long texts. It is a starting size and not a limit.
    page.reserve(1 << 20);
    // The policy in the head lets the browser load nothing from outside and run no script; inline
    // styles are the one thing allowed. A picture file, a web font or a script added to the page
    // later would not take effect unless the policy is changed with it, which is why maps and
    // charts are inline SVG.
    page += html::format("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
                         "'unsafe-inline'\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                         "<meta name=\"generator\" content=\"kobu-results {}\"><title>{} \u2014 {}</title><style>{}"
                         "</style></head><body><main>\n",
                         common::suiteVersion, title, deck, css);
    return page;
}

// The list of files and the footer.
Markup pageEnd(const ReportInputs& report) {
    // Adds the list of files, where there is one, and the footer, and closes the elements that
    // pageStart opened. Nothing may be appended to the page after it.
    Markup page;
    if (!report.files.empty()) {
        page += "<section><h2 id=\"files\">Files of this run</h2><p>Beside this report in the output folder:</p><ul>"_html;
        for (const std::string& file : report.files) page += html::format("<li>{}</li>", file);
        page += "</ul></section>\n"_html;
    }
    page += html::format("<footer>Made by kobu-results {} from the files named above. Concentrations in {}. Dates are "
                         "the hour a period ends at (hours 01 to 24).<div class=\"end-of-report\" "
                         "id=\"end-of-report\"></div></footer>\n</main></body></html>\n",
                         common::suiteVersion, unit);
    return page;
}

// The receptors in order of `values` (ug/m3), highest first, the lower
// number first among equals; at most `count`, and only those `present`.
std::vector<std::int32_t> highestReceptors(const std::vector<float>& values, const std::vector<std::uint8_t>& present,
                                           std::size_t count) {
    // Receptors without a value are left out before the sorting, so the number stored for them
    // cannot take a place in the order. Only comparisons are made, so the unit of the values does
    // not affect the result.
    std::vector<std::int32_t> order;
    for (std::size_t r = 0; r < values.size(); ++r)
        if (present[r] != 0) order.push_back(static_cast<std::int32_t>(r));
    // The indices go in by rising number and the sort is stable, which is what puts the lower
    // number first among equals. For the values 3, 5, 5 and a count of 2 the result is receptors 1
    // and 2, counted from 0.
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return values[static_cast<std::size_t>(a)] > values[static_cast<std::size_t>(b)];
    });
    if (order.size() > count) order.resize(count);
    return order;
}

// The forms: for each, its design value (the receptor where it is highest)
// and the receptors with the ten highest values, each year's value beside
// the form's, with its date.
Markup formsSection(const ReportInputs& report) {
    // The forms are optional in the inputs, so a caller has to check that they are there before
    // calling this. The labels and each form's years describe the same runs in the same order: the
    // headings are made from the one and the cells from the other.
    const std::vector<FormValues>& forms = *report.forms;
    const model::Site& site = report.inputs.site;
    const std::vector<std::string>& labels = report.runLabels;
    Markup section = "<h2 class=\"page\" id=\"forms\">Multi-year forms</h2>"_html;
    section += html::format("<p>Each run ({}) gives a value at each receptor, and each form combines them. Values in "
                            "{}; a year's date is the hour its value ends at.</p>",
                            labels.size() == 1 ? std::string("one") : std::to_string(labels.size()), unit);
    for (const FormValues& form : forms) {
        // Only receptors with a value in the form are ranked. When none is left, the form keeps
        // its heading and gets a sentence in place of the table.
        const std::vector<std::int32_t> top = highestReceptors(form.values, form.present, 10);
        section += html::format("<div class=\"keep\"><h3 id=\"form-{}\">{}: the {}</h3>", form.form.id, form.form.id,
                                form.form.title);
        if (top.empty()) {
            section += "<p>No receptor has a value: a run has fewer periods than the form's rank.</p></div>"_html;
            continue;
        }
        // The list is ordered, so its first entry is the design value. The card in
        // severalRunsReportHtml takes the first entry of the same ordering and therefore shows the
        // same receptor.
        const auto best = static_cast<std::size_t>(top.front());
        const float ugm3 = microgramsPerCubicMetre(form.values[best]);
        section += html::format("<p>The design value: <strong>{} {}</strong>{} at {}.</p>", value4(ugm3), unit,
                                report.molecularWeight
                                    ? html::format(" ({} ppb)", value4(static_cast<double>(
                                                                    partsPerBillion(ugm3, *report.molecularWeight))))
                                    : Markup(),
                                receptorLabel(site, top.front()));
        section += html::format("<table><tr><th>#</th><th>receptor</th><th class=\"num\">{}</th>{}", form.form.id,
                                ppbHeading(report));
        // Each run takes two columns, one for its value and one for the date, matching the two
        // cells written per year below.
        for (const std::string& label : labels)
            section += html::format("<th class=\"num\">{}</th><th>date</th>", label);
        section += "</tr>"_html;
        for (std::size_t k = 0; k < top.size(); ++k) {
            const auto r = static_cast<std::size_t>(top[k]);
            const float value = microgramsPerCubicMetre(form.values[r]);
            section += html::format("<tr><td>{}</td><td>{}</td><td class=\"num\"><strong>{}</strong></td>{}", k + 1,
                                    receptorLabel(site, top[k]), value4(value), ppbCell(report, value));
            for (std::size_t n = 0; n < form.years.size(); ++n) {
                const FormYear& year = form.years[n];
                // Marks the run that the form's value at this receptor was taken from. The sign is
                // explained under the table only for the form that picks the highest year; a mean
                // over the years comes from no single one.
                const bool chosen = form.fromYear[r] == static_cast<std::int32_t>(n);
                // An annual mean covers the whole year and has no hour at which it ends, so words
                // take the place of the date.
                section += html::format("<td class=\"num\">{}{}</td><td class=\"date\">{}</td>",
                                        value4(microgramsPerCubicMetre(year.values[r])), chosen ? " \u2191" : "",
                                        form.form.kind == FormKind::meanOfAnnualMeans ? std::string("the year")
                                                                                       : dateText(year.when[r]));
            }
            section += "</tr>"_html;
        }
        section += "</table>"_html;
        if (form.form.kind == FormKind::highestOfRanked)
            section += "<p class=\"note\">&uarr; the year whose value is the highest.</p>"_html;
        // Each run's rank is listed because it depends on how many days have data, and that can
        // differ between the runs.
        if (form.form.kind == FormKind::meanOfPercentiles) {
            std::string ranks;
            for (std::size_t n = 0; n < form.years.size(); ++n)
                ranks += (n ? "; " : "") + labels[n] + ": rank " + std::to_string(form.years[n].rank) + " of " +
                         std::to_string(form.years[n].days) + " days";
            // For the 99th percentile of 365 days, (100 - 99) x 365 / 100 = 3.65 is rounded down
            // to 3, and adding 1 gives the fourth highest day; for the 98th it is 7.3, hence the
            // eighth.
            section += html::format("<p class=\"note\">The {} percentile is the value of rank &lfloor;(100 &minus; {}) "
                                    "n / 100&rfloor; + 1 from the top, n the days with data ({}).</p>",
                                    tools::lowerCase(rankLabel(form.form.percentile)), form.form.percentile, ranks);
        }
        section += "</div>"_html;
    }
    section += "<p class=\"note\">Every receptor's values are in multiyear.csv.</p>"_html;
    return section;
}

// The exceedances of the threshold: how many of each averaging time, at how
// many receptors, from when to when, and the first of them.
Markup exceedancesSection(const ReportInputs& report) {
    // The number of rows written out for each averaging time. The counts in the first table are
    // not limited by it.
    constexpr std::size_t shown = 30;
    // Both the list and the threshold are optional in the inputs and are read here without a test.
    // A caller must have made sure of them, as reportHtml does for the list.
    const std::vector<Exceedance>& exceedances = *report.exceedances;
    const DesignValues& values = report.values;
    const std::int32_t receptors = report.inputs.site.receptors.receptorCount;
    const Timeline& timeline = report.inputs.timeline;
    Markup section = "<h2 class=\"page\" id=\"exceedances\">Exceedances of the threshold</h2>"_html;
    section += html::format("<p>Every 1-hour value and block average at or above {} {}: {} in all, each with its date, "
                            "receptor and value in exceedances.csv.</p>",
                            value4(static_cast<double>(*values.threshold)), unit, exceedances.size());
    section += "<table><tr><th>averaging</th><th class=\"num\">exceedances</th><th class=\"num\">receptors</th>"
               "<th>first</th><th>last</th></tr>"_html;
    // The exceedances of the different averaging times stand in one list and carry the number of
    // their series, so each pass picks out its own.
    for (std::size_t s = 0; s < values.series.size(); ++s) {
        const Series& series = values.series[s];
        // Daily maxima are passed over because they are hourly values that the 1-hour row has
        // counted already, and the period mean is not a block.
        if (series.kind != SeriesKind::block) continue;
        std::size_t count = 0;
        // One flag per receptor, so that a receptor with many exceedances is counted once in the
        // column of receptors.
        std::vector<bool> where(static_cast<std::size_t>(receptors), false);
        const Exceedance* first = nullptr;
        const Exceedance* last = nullptr;
        for (const Exceedance& exceedance : exceedances) {
            if (exceedance.series != s) continue;
            ++count;
            where[static_cast<std::size_t>(exceedance.receptorIndex)] = true;
            // These are the first and last in the order of the list. The columns headed "first"
            // and "last" hold true in time because the list is taken to run from early to late.
            if (!first) first = &exceedance;
            last = &exceedance;
        }
        // An averaging time without exceedances keeps its row, with zeros and a dash for each of
        // the two dates.
        const auto when = [&](const Exceedance* e) {
            return e ? dateText(series.momentOf(static_cast<std::size_t>(e->period), e->receptorIndex, receptors,
                                                timeline))
                     : std::string("\u2013");
        };
        section += html::format("<tr><td>{}</td><td class=\"num\">{}</td><td class=\"num\">{}</td><td "
                                "class=\"date\">{}</td><td class=\"date\">{}</td></tr>",
                                series.title, count, std::count(where.begin(), where.end(), true), when(first),
                                when(last));
    }
    section += "</table>"_html;
    for (std::size_t s = 0; s < values.series.size(); ++s) {
        const Series& series = values.series[s];
        // Pointers are collected, not copies; they stay valid because the list belongs to the
        // report and is not changed here. The full number is needed before the heading is written,
        // since the heading tells how many rows were left out.
        std::vector<const Exceedance*> these;
        for (const Exceedance& exceedance : exceedances)
            if (exceedance.series == s) these.push_back(&exceedance);
        if (these.empty()) continue;
        section += html::format("<div class=\"keep\"><h3>{} values at or above the threshold{}</h3><table><tr>"
                                "<th>date</th><th>receptor</th><th class=\"num\">{}</th>{}</tr>",
                                tools::capitalised(series.title),
                                these.size() > shown ? html::format(": the first {} of {}", shown, these.size())
                                                     : Markup(),
                                unit, ppbHeading(report));
        for (std::size_t k = 0; k < these.size() && k < shown; ++k) {
            const Exceedance& e = *these[k];
            // Converted once and used for both the concentration and the ppb cell, so that the two
            // describe the same rounded number.
            const float ugm3 = microgramsPerCubicMetre(e.value);
            section += html::format(
                "<tr><td class=\"date\">{}</td><td>{}</td><td class=\"num\">{}{}</td>{}</tr>",
                dateText(series.momentOf(static_cast<std::size_t>(e.period), e.receptorIndex, receptors, timeline)),
                receptorLabel(report.inputs.site, e.receptorIndex), value4(static_cast<double>(ugm3)),
                series.periods[static_cast<std::size_t>(e.period)].isShort() ? "<span class=\"short\">&dagger;</span>"_html
                                                                              : Markup(),
                ppbCell(report, ugm3));
        }
        section += "</table></div>"_html;
    }
    return section;
}

// The colours of the groups, one after another (Tableau's ten, its grey
// kept for the background).
constexpr const char* groupColours[] = {"#4e79a7", "#f28e2b", "#e15759", "#76b7b2", "#59a14f",
                                        "#edc948", "#b07aa1", "#ff9da7", "#9c755f"};
// Kept out of the list above, so that no group of stacks can be given the same grey as the
// background.
constexpr const char* backgroundColour = "#bab0ac";

// The colour depends on the group's position in the list of names. The legend and the bars both
// ask here with the same list, so they match. There are nine colours, and a tenth group, at
// position 9, starts again with the first. The background is recognised by its exact name and not
// by its position.
std::string groupColour(const std::vector<std::string>& names, std::size_t g) {
    if (names[g] == "BACKGROUND") return backgroundColour;
    return groupColours[g % std::size(groupColours)];
}

// A bar of the groups' parts of a value, each as wide as its share.
Markup stackedBar(const std::vector<std::string>& names, const std::vector<float>& parts, const std::string& label) {
    // Names and parts belong together by position. The drawing has a fixed width, so a bar shows
    // how a value is divided, not how large it is.
    constexpr double width = 260.0, height = 16.0;
    double total = 0.0;
    // Negative parts count as nothing, both in this total and in the widths below, so the pieces
    // fill the bar exactly. Parts of 3 and 1 make a total of 4 and widths of 260 x 3 / 4 = 195 and
    // 65.
    for (float part : parts) total += std::max(0.0, static_cast<double>(part));
    Markup bar = html::format("<svg class=\"contribution-bar\" width=\"{}\" height=\"{}\" viewBox=\"0 0 {} {}\" "
                              "role=\"img\" aria-label=\"{}\">",
                              svg::number(width), svg::number(height), svg::number(width), svg::number(height), label);
    // A pale background for the bar. It is all that is seen when the parts add up to nothing.
    bar += html::format("<rect width=\"{}\" height=\"{}\" fill=\"#eef0f3\"/>", svg::number(width), svg::number(height));
    double x = 0.0;
    // The test of the total is part of the loop's condition, so the division inside is not reached
    // with a total of zero.
    for (std::size_t g = 0; g < parts.size() && total > 0.0; ++g) {
        const double w = width * std::max(0.0, static_cast<double>(parts[g])) / total;
        if (w <= 0.0) continue;
        bar += html::format("<rect x=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"><title>{}</title></rect>",
                            svg::number(x), svg::number(w), svg::number(height), groupColour(names, g), names[g]);
        // Each piece begins where the one before it ended; a part without width has been skipped
        // and moves nothing.
        x += w;
    }
    return bar + "</svg>"_html;
}

// Which groups of stacks make each design value: a bar of their parts, and
// the largest of them in figures.
Markup contributionsSection(const ReportInputs& report) {
    // The group names are optional in the inputs and have to be present when this is called. Their
    // order is the order of the parts in each contribution.
    const std::vector<std::string>& names = *report.groupNames;
    const model::Site& site = report.inputs.site;
    Markup section = "<h2 class=\"page\" id=\"contributions\">Which stacks make the design values</h2>"_html;
    section += html::format("<p>Each group's part of each design value at the receptor where it is highest: the "
                            "model's own hours behind the value evaluated again with each stack's part kept. Values in "
                            "{}; every value's parts, and those of every receptor, in contributions.csv.</p>",
                            unit);
    section += "<p class=\"group-legend\">"_html;
    // The legend stands once above the table and serves the bars of all rows, which take their
    // colours from the same function.
    for (std::size_t g = 0; g < names.size(); ++g)
        section += html::format("<span style=\"white-space: nowrap; margin-right: 12px\"><svg width=\"12\" "
                                "height=\"12\" style=\"display: inline; vertical-align: middle\"><rect width=\"12\" "
                                "height=\"12\" fill=\"{}\"/></svg> {}</span> ",
                                groupColour(names, g), names[g]);
    section += "</p>"_html;
    section += html::format("<table><tr><th>design value</th><th class=\"num\">{}</th><th>receptor, date</th>"
                            "<th>parts</th><th>the largest</th></tr>",
                            unit);
    for (const ReportContribution& shown : report.contributions) {
        // Positions are sorted in place of the parts, because a part's position is the only link
        // to its group's name. Parts of 1, 4 and 2 give the order 1, 2, 0. Groups with equal parts
        // stay in the order of the names.
        std::vector<std::size_t> order(shown.parts.size());
        for (std::size_t g = 0; g < order.size(); ++g) order[g] = g;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return shown.parts[a] > shown.parts[b]; });
        Markup largest;
        for (std::size_t k = 0; k < order.size() && k < 3; ++k) {
            const std::size_t g = order[k];
            // The share is taken of the design value, whereas the bar divides by the sum of the
            // positive parts. A design value of zero gives a share of 0 and no division.
            const double share = shown.value != 0.0f ? 100.0 * static_cast<double>(shown.parts[g]) /
                                                           static_cast<double>(shown.value)
                                                     : 0.0;
            largest += html::format("{}{} {} ({}%)", k ? ", " : "", names[g],
                                    value4(static_cast<double>(microgramsPerCubicMetre(shown.parts[g]))),
                                    tools::decimalText(share, 1));
        }
        // The bar receives the parts unconverted, since only their ratios count there; the figures
        // beside it are converted one by one.
        section += html::format("<tr><td>{}</td><td class=\"num\">{}</td><td>{}{}</td><td>{}</td><td>{}</td></tr>",
                                shown.what, value4(microgramsPerCubicMetre(shown.value)),
                                receptorLabel(site, shown.receptorIndex),
                                shown.date.empty() ? std::string() : ", " + shown.date,
                                stackedBar(names, shown.parts, "The groups' parts of the " + shown.what), largest);
    }
    section += "</table>"_html;
    return section;
}

// Each run's design values side by side: for each averaging time, the
// highest value of the map the report shows for it, its receptor and date.
Markup yearsSection(const ReportInputs& report, const std::vector<YearInReport>& years) {
    // The first run provides the rows, and the others are read with the same series numbers. All
    // runs must therefore have the same averaging times in the same order, and the same receptors.
    // At least one run is needed.
    const model::Site& site = report.inputs.site;
    const std::int32_t receptors = site.receptors.receptorCount;
    Markup section = "<h2 class=\"page\" id=\"years\">The runs side by side</h2>"_html;
    section += html::format("<p>Each run's highest value of each averaging time (its daily maxima at rank {}, as its own "
                            "report shows them), with the receptor and the date. Values in {}.</p>",
                            report.values.ranks.front().ranks, unit);
    section += "<table><tr><th>averaging</th>"_html;
    for (const YearInReport& year : years) section += html::format("<th class=\"num\">{}</th><th>where, when</th>", year.label);
    section += "</tr>"_html;
    const DesignValues& first = *years.front().values;
    for (std::size_t s = 0; s < first.series.size(); ++s) {
        const Series& series = first.series[s];
        // Daily maxima are compared at the last rank that is kept, the other series at their
        // highest value. With four ranks kept, the row shows each run's fourth highest daily
        // maximum.
        const std::int32_t rank = series.kind == SeriesKind::dailyMaximum ? first.ranks[s].ranks : 1;
        section += html::format("<tr><td>{}{}</td>", series.kind == SeriesKind::dailyMaximum ? rankWords(rank) + " " : "",
                                series.title);
        for (const YearInReport& year : years) {
            const Series& theirs = year.values->series[s];
            const ReceptorRanks& ranks = year.values->ranks[s];
            // The same search as in designValuesSection, with the best value and its period
            // remembered along the way. The value alone cannot start the search, because a highest
            // value of zero is a valid result; the receptor number -1 says that none was found
            // yet.
            std::int32_t best = -1;
            float value = 0.0f;
            std::int32_t period = 0;
            for (std::int32_t r = 0; r < receptors; ++r) {
                const Ranked ranked = theirs.kind == SeriesKind::period ? Ranked{theirs.value(0, r, receptors), 0}
                                                                         : ranks.at(r, rank);
                if (ranked.period >= 0 && (best < 0 || ranked.value > value)) {
                    best = r;
                    value = ranked.value;
                    period = ranked.period;
                }
            }
            // Both of the run's cells are written even without a value, so that the runs after it
            // stay under their own headings.
            if (best < 0) {
                section += "<td class=\"num\">&ndash;</td><td></td>"_html;
                continue;
            }
            section += html::format(
                "<td class=\"num\">{}</td><td>{}, {}</td>", value4(microgramsPerCubicMetre(value)),
                receptorLabel(site, best),
                theirs.kind == SeriesKind::period
                    ? std::string("the whole run")
                    : dateText(theirs.momentOf(static_cast<std::size_t>(period), best, receptors, year.inputs->timeline)));
        }
        section += "</tr>"_html;
    }
    section += "</table>"_html;
    // Below the table each run's source files and dates are listed. The label is also the name of
    // the folder with the run's own results, so the text points to the right place only while the
    // two are the same.
    section += "<ul>"_html;
    for (const YearInReport& year : years) {
        const Inputs& inputs = *year.inputs;
        section += html::format("<li>{}: {} and {}, {} records from {} to {}; its own results in {}/ (report.html)</li>",
                                year.label, baseName(inputs.concentrationPath), baseName(inputs.meteorologyPath),
                                inputs.values.records, dateText(inputs.timeline.at(0)),
                                dateText(inputs.timeline.at(inputs.values.records - 1)), year.label);
    }
    section += "</ul>"_html;
    return section;
}

}  // namespace

// The page for several runs. The shared inputs give the site, forms, maps and labels, while each
// run's own values and timeline are used only for the dates in the heading and for the comparison
// at the end. The forms, their maps and the contributions depend on forms having been asked for;
// the comparison of the runs is written in either case.
std::string severalRunsReportHtml(const ReportInputs& report, const std::vector<YearInReport>& years) {
    const model::Site& site = report.inputs.site;
    const std::string title = reportTitle(site) + ", " + std::to_string(years.size()) + " runs";
    Markup page = pageStart(title, baseName(report.inputs.deckPath));
    std::string runs;
    for (const YearInReport& year : years)
        runs += (runs.empty() ? "" : ", ") + year.label + " (" + dateText(year.inputs->timeline.at(0)) + " to " +
                dateText(year.inputs->timeline.at(year.inputs->values.records - 1)) + ")";
    page += html::format("<header class=\"title\"><p class=\"kicker\">Dispersion model results over several runs</p>"
                         "<h1>{}</h1><p class=\"subtitle\">Input deck {} &middot; {}</p><span class=\"units\">All "
                         "concentrations in {} (micrograms per cubic metre){}.{}</span></header>\n",
                         title, baseName(report.inputs.deckPath), runs, unit, unitsNote(report), backgroundNote(report));
    // A list that is present but empty is treated like a missing one, so that no headings stand
    // over nothing.
    if (report.forms && !report.forms->empty()) {
        Markup cards = "<div class=\"cards\">"_html;
        for (const FormValues& form : *report.forms) {
            // One receptor is enough for a card. A form without a value anywhere gets no card, but
            // formsSection still names it and says why.
            const std::vector<std::int32_t> top = highestReceptors(form.values, form.present, 1);
            if (top.empty()) continue;
            // The form's value is converted here because a card expects the display unit. No date
            // is passed, since a form combines several runs; the dates of the years are in the
            // tables.
            cards += card(report, form.form.id + ": " + form.form.title,
                          static_cast<double>(microgramsPerCubicMetre(form.values[static_cast<std::size_t>(top[0])])),
                          "at " + receptorLabel(site, top.front()), "");
        }
        cards += "</div>"_html;
        page += html::format("<section><h2 id=\"summary\">The design values over the runs</h2>{}</section>\n", cards);
        // Built once for all maps of the forms, so that they share their extent.
        const MapContext context{report, worldOf(report)};
        page += "<section><h2 class=\"page\" id=\"maps\">Maps of the forms</h2>"_html;
        // Maps and forms are matched by position: the report must hold one map for each form, in
        // the same order. A map added elsewhere in the list would be shown under the wrong form's
        // title.
        for (std::size_t f = 0; f < report.maps.size(); ++f) {
            const ValueMap& map = report.maps[f];
            page += html::format("<div class=\"keep\"><h3>{}: the {}</h3>{}</div>", map.id,
                                 (*report.forms)[f].form.title, mapFigure(context, map, false, "map-" + map.id));
        }
        page += "</section>\n"_html;
        page += html::format("<section>{}</section>\n", formsSection(report));
        if (report.groupNames) page += html::format("<section>{}</section>\n", contributionsSection(report));
    } else {
        page += "<p>No form was asked for (--form): the runs' design values follow side by side.</p>"_html;
    }
    page += html::format("<section>{}</section>\n", yearsSection(report, years));
    page += pageEnd(report);
    return page.str();
}

// The page for one run, from the summary to the details: cards, site map, facts, further maps,
// tables, time series and weather. Sections on forms, contributions and exceedances are written
// only when the inputs contain them.
std::string reportHtml(const ReportInputs& report) {
    const Inputs& inputs = report.inputs;
    const model::Site& site = inputs.site;
    const std::string title = reportTitle(site);
    Markup page = pageStart(title, baseName(inputs.deckPath));
    page += html::format("<header class=\"title\"><p class=\"kicker\">Dispersion model results</p><h1>{}</h1>"
                         "<p class=\"subtitle\">Input deck {} &middot; concentration file {}{}</p>",
                         title, baseName(inputs.deckPath), baseName(inputs.concentrationPath),
                         inputs.timeline.isDated()
                             ? html::format(" &middot; hourly meteorological file {}", baseName(inputs.meteorologyPath))
                             : Markup());
    // With a timeline the heading names the first and last hour of the records; otherwise it says
    // that hours are counted, so that "hour k" further down is understood.
    page += html::format("<p class=\"subtitle\">{} records{}</p><span class=\"units\">All concentrations in {} "
                         "(micrograms per cubic metre){}; the concentration file holds g/m\u00b3.{}</span></header>\n",
                         inputs.values.records,
                         inputs.timeline.isDated()
                             ? html::format(", {} to {}", dateText(inputs.timeline.at(0)),
                                            dateText(inputs.timeline.at(inputs.values.records - 1)))
                             : " (no meteorological file: hours counted from the first record)"_html,
                         unit, unitsNote(report), backgroundNote(report));

    page += html::format("<section><h2 id=\"summary\">Where and when the air is worst</h2>{}</section>\n",
                         summaryCards(report));
    const MapContext context{report, worldOf(report)};
    // Points into the report's own list of maps and serves two purposes: to draw the site map, and
    // to leave that map out of the later section by comparing addresses. A copy of the map would
    // break that comparison.
    const ValueMap* siteMap = nullptr;
    // The site map is the one of the first series at rank 1, the highest 1-hour values that its
    // caption speaks of. Without such a map the section is left out.
    for (const ValueMap& map : report.maps)
        if (map.series == 0 && map.rank == 1) siteMap = &map;
    if (siteMap)
        page += html::format("<section class=\"keep\"><h2 id=\"site-map\">Site map</h2>{}</section>\n",
                             mapFigure(context, *siteMap, true, "site-map"));
    page += html::format("<section>{}</section>\n", inputsSection(report));
    page += "<section><h2 class=\"page\" id=\"maps\">Maps by averaging time</h2>"_html;
    // Counts the maps actually drawn, since the list may hold maps that are not meant for the
    // report, and its length would not tell whether the section stayed empty.
    std::int32_t count = 0;
    for (const ValueMap& map : report.maps) {
        if (!map.inReport || &map == siteMap) continue;
        // The prefix keeps these ids apart from that of the site map and from the section's own
        // id. The maps' ids have to differ among themselves as well.
        page += html::format("<div class=\"keep\"><h3>{}</h3>{}</div>", tools::capitalised(map.title),
                             mapFigure(context, map, false, "map-" + map.id));
        ++count;
    }
    if (count == 0) page += "<p>No averaging time besides the 1-hour values.</p>"_html;
    page += "</section>\n"_html;
    page += html::format("<section>{}</section>\n", designValuesSection(report));
    // These three tests are what the sections rely on when they read the optional inputs without
    // checking again.
    if (report.forms) page += html::format("<section>{}</section>\n", formsSection(report));
    if (report.groupNames) page += html::format("<section>{}</section>\n", contributionsSection(report));
    if (report.exceedances) page += html::format("<section>{}</section>\n", exceedancesSection(report));
    // The section element is written even if there is no series to show, in which case it is empty
    // and takes no heading.
    page += html::format("<section>{}</section>\n", timeSeriesSection(report));
    page += html::format("<section>{}</section>\n", weatherSection(report));
    page += pageEnd(report);
    return page.str();
}

}  // namespace results
