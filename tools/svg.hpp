// The drawing conventions of the suite's maps and charts, as inline SVG for
// HTML pages: a map frame (site metres to the page, north up, one scale on
// both axes) with coordinate ticks, scale bar, north arrow, a discrete
// colour ramp for concentrations with its legend.  Built as tools/html.hpp
// builds pages, every text and attribute value escaped where it goes in.
// Nothing here knows about concentrations files or sites: a tool draws its
// own content inside the frame.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/html.hpp"
#include "tools/xy.hpp"

namespace tools::svg {

// The palette.
inline constexpr const char* ink = "#1f2933";         // text, frames
inline constexpr const char* mutedInk = "#52606d";    // ticks, captions
inline constexpr const char* paper = "#ffffff";
inline constexpr const char* mapGround = "#f6f4ee";   // inside a map frame
inline constexpr const char* terrainLine = "#a0785a"; // terrain contours
inline constexpr const char* sourceFill = "#111111";  // stacks
inline constexpr const char* accent = "#1d4e89";      // headings, highlights
inline constexpr const char* gridLine = "#d9dde3";
// The speed classes of a wind rose, light to dark.
inline constexpr std::array<const char*, 5> windSpeedColours{"#c6dbef", "#6baed6", "#2171b5", "#08519c", "#08306b"};

// A coordinate or length for the page: at most two decimals, no trailing
// zeros ("12.5", "-3", "0.25").
std::string number(double value);

struct Box {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
    // The smallest box holding `points`.
    static Box around(const std::vector<XY>& points);
    void include(const XY& point);
    // Wider on every side by `fraction` of the longer side.
    Box padded(double fraction) const;
};

// An SVG element under construction, built as tools/html.hpp builds a
// page: every text and attribute value given as a string is escaped where
// it goes in; `extra` attributes and added pieces are Markup.
class Document {
public:
    // `id` and `label` (for assistive technology) may be empty.
    Document(double width, double height, std::string_view id, std::string_view label);
    // Markup of the caller's own: a group, a symbol.
    Document& add(const html::Markup& markup);
    Document& line(XY from, XY to, std::string_view colour, double width, const html::Markup& extra = {});
    Document& rect(const Box& box, std::string_view fill, std::string_view outline = "none", double width = 0.0,
                   const html::Markup& extra = {});
    Document& circle(XY centre, double radius, std::string_view fill, std::string_view outline = "none",
                     double width = 0.0, const html::Markup& extra = {});
    Document& path(std::string_view data, std::string_view fill, std::string_view outline, double width,
                   const html::Markup& extra = {});
    // `anchor`: start, middle or end.
    Document& text(XY at, std::string_view text, double size, std::string_view anchor = "start",
                   std::string_view fill = ink, const html::Markup& extra = {});
    // The whole element.
    html::Markup markup() const;

private:
    // The stroke's attributes unless `colour` is "none".
    void stroke(std::string_view colour, double width);
    // The extra attributes and the element's end.
    void end(const html::Markup& extra);

    html::Markup head_;
    html::Markup body_;
};

// World metres to the page: `world` fitted into `page` and centred, north
// up, the same number of pixels to the metre on both axes.
class MapFrame {
public:
    MapFrame(const Box& world, const Box& page);
    XY toPage(const XY& world) const;
    double pixelsPerMetre() const { return scale_; }
    const Box& page() const { return page_; }
    // The world box the page box shows (wider than asked on one axis).
    const Box& shown() const { return shown_; }
    // Path data of a line, closed when asked ("M x y L x y ... Z").
    std::string pathData(const std::vector<XY>& points, bool closed) const;
    // Path data of a polygon (outer ring, then holes), for fill-rule evenodd.
    std::string pathData(const std::vector<std::vector<XY>>& rings) const;

private:
    Box page_;
    Box shown_;
    double scale_ = 1.0;
};

// The map frame's border and its ticks, labelled in kilometres along the
// bottom and the left, with the axis names.
void drawFrame(Document& svg, const MapFrame& frame, std::string_view eastAxis, std::string_view northAxis);
// A scale bar of a round length (1, 2 or 5 times a power of ten metres),
// about a fifth of the frame wide, its left end at `at` (page).
void drawScaleBar(Document& svg, const MapFrame& frame, XY at);
// A north arrow with its "N", centred at `at`, `size` pixels tall.
void drawNorthArrow(Document& svg, XY at, double size);

// The share of a class's colour in an area of the class drawn on a map;
// the rest is the map's ground, so that the markers of its colour stand out
// in it.
inline constexpr double areaShare = 0.7;

// Concentration classes bounded by levels: class 0 below the first level,
// class k from level k up to the next (the last class has no top).  The
// classes above 0 go from pale yellow through orange to deep red, their
// areas in equal steps of lightness (CIE L*), so that neighbours, the two
// darkest too, are told apart.
class ColourRamp {
public:
    explicit ColourRamp(std::vector<double> levels);
    std::size_t classes() const { return levels_.size() + 1; }
    std::size_t classOf(double value) const;
    // "#rrggbb": a marker of the class.
    std::string colour(std::size_t cls) const;
    // An area of the class, opaque: its colour mixed with the map's ground
    // (areaShare of it).
    std::string areaColour(std::size_t cls) const;
    // "< 5", "5 – 10", "≥ 200"
    std::string label(std::size_t cls) const;
    const std::vector<double>& levels() const { return levels_; }

private:
    std::vector<double> levels_;
};

// A symbol in a legend: drawn by the caller's markup centred on (0, 0).
struct LegendSymbol {
    html::Markup markup;
    std::string label;
};

// The legend: the title, one swatch per colour class from the highest
// down, then the symbols; its top left at `at`.  With `areas` a swatch
// shows the class as an area (its area colour; class 0 the map's ground)
// with a marker of its colour in it.  Returns its height.
double drawLegend(Document& svg, XY at, std::string_view title, const ColourRamp& ramp,
                  const std::vector<LegendSymbol>& symbols, bool areas = false);

// A wind rose drawn into `rose` around `centre`: `shares[s][c]` the share
// (of all hours or records) of the wind from sector s (16 of 22.5 degrees,
// the first centred on north) in speed class c, stacked outwards, class c
// filled with `colours[c]`; rings at a round step (from `steps`, about a
// quarter of the largest sector), labelled in per cent; the four compass
// points.  The legend is the caller's.
void drawWindRose(Document& rose, XY centre, double radius, const std::vector<std::vector<double>>& shares,
                  std::span<const char* const> colours, std::span<const double> steps);

}  // namespace tools::svg
