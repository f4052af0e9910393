/*
 * Builds SVG as markup text: Document appends elements to its body, MapFrame turns world metres
 * into page pixels, and the free functions use both to draw frames, bars, legends and roses.
 * Elements are painted in the order they are added, so the drawing functions put backgrounds first
 * and labels over them. ColourRamp sorts a value into a class and finds the class's colour by
 * searching a fixed row of anchors for a wanted lightness. Page y grows downwards, so
 * MapFrame::toPage and the wind rose's cosines turn north upwards.
 */
#include "tools/svg.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "tools/number_text.hpp"

namespace tools::svg {

using namespace html::literals;

namespace {

// 1, 2 or 5 times a power of ten, the largest not above `value`.
double roundDown125(double value) { return value > 0.0 ? roundDown(value, oneTwoFive) : 1.0; }

// Six significant digits without trailing zeros: 0.5 gives "0.5", 1234567 gives "1.23457e+06".
std::string levelText(double value) { return fmt::format("{:.6g}", value); }

// Channels run from 0 to 255 and stay doubles, so that mixing keeps fractions until hexOf rounds
// them.
struct Rgb {
    double r, g, b;
};

// "#rrggbb".
Rgb rgbOf(std::string_view hex) {
    // Reads the two digits at `at`, so `hex` must hold all seven characters: "#fd8d3c" gives 253,
    // 141 and 60. A pair that is not hexadecimal leaves 0.
    const auto channel = [hex](std::size_t at) {
        unsigned value = 0;
        std::from_chars(hex.data() + at, hex.data() + at + 2, value, 16);
        return static_cast<double>(value);
    };
    return {channel(1), channel(3), channel(5)};
}

std::string hexOf(const Rgb& c) {
    // Clamped after rounding so that each channel fills exactly two digits: 140.6 becomes 141,
    // written "8d".
    const auto channel = [](double v) { return static_cast<unsigned>(std::clamp(std::lround(v), 0L, 255L)); };
    return fmt::format("#{:02x}{:02x}{:02x}", channel(c.r), channel(c.g), channel(c.b));
}

// Pale yellow through orange to deep red: ordered for the eye and in grey,
// each anchor darker than the one before.
constexpr std::array<const char*, 8> rampAnchors{"#fff3b0", "#fed976", "#feb24c", "#fd8d3c",
                                                 "#fc4e2a", "#e31a1c", "#bd0026", "#800026"};
// A cool grey off the ramp, so that class 0 is not taken for the palest step.
constexpr const char* belowLowest = "#dfe3e8";

// The CIE L* of an sRGB colour (D65): 0 black to 100 white, in steps the eye
// sees as equal.
double lightness(const Rgb& c) {
    // Undoes the sRGB curve, because the weights below hold for linear light only: 128 becomes
    // about 0.216, not 0.5.
    const auto linear = [](double v) {
        v /= 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    // The straight piece near black meets the cube root at 216/24389, where both give 8.
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

// `share` of `a`, the rest `b`.
Rgb mixed(const Rgb& a, const Rgb& b, double share) {
    // Works on the stored sRGB values, not on linear light; a share of 1 gives `a` unchanged.
    return {a.r * share + b.r * (1.0 - share), a.g * share + b.g * (1.0 - share), a.b * share + b.b * (1.0 - share)};
}

// The ramp's colour at `place`, 0 (its palest) to 1 (its darkest).
Rgb rampAt(double place) {
    // Seven gaps lie between the eight anchors: place 0.5 is position 3.5, half "#fd8d3c" and half
    // "#fc4e2a".
    const double position = place * static_cast<double>(rampAnchors.size() - 1);
    const auto low = std::min(static_cast<std::size_t>(std::floor(position)), rampAnchors.size() - 1);
    // At place 1 `low` is already the last anchor, so `high` stays on it instead of running past
    // the end.
    const std::size_t high = std::min(low + 1, rampAnchors.size() - 1);
    return mixed(rgbOf(rampAnchors[high]), rgbOf(rampAnchors[low]), position - static_cast<double>(low));
}

// An area of the colour over the map's ground.
Rgb areaOf(const Rgb& colour) { return mixed(colour, rgbOf(mapGround), areaShare); }

// The place on the ramp whose area has `target` lightness: the areas'
// lightness falls along the ramp, so halving finds it.
double placeOfAreaLightness(double target) {
    // Both are places on the ramp, not lightnesses. The wanted place stays between them as long as
    // `target` lies between the lightness of the ramp's two ends.
    double light = 0.0, dark = 1.0;
    // Forty halvings leave a gap below 1e-12, far finer than one step of a colour channel.
    for (int k = 0; k < 40; ++k) {
        const double middle = (light + dark) / 2.0;
        (lightness(areaOf(rampAt(middle))) > target ? light : dark) = middle;
    }
    return (light + dark) / 2.0;
}

}  // namespace

std::string number(double value) { return decimalText(value, 2); }

Box Box::around(const std::vector<XY>& points) {
    Box box;
    if (points.empty()) return box;
    // Starts at the first point, not at the default box, which would stretch a site near (512000,
    // 5112000) back to the origin.
    box = {points.front().x, points.front().y, points.front().x, points.front().y};
    for (const XY& p : points) box.include(p);
    return box;
}

// Only ever grows the box. A default Box already holds (0, 0), which stays inside it.
void Box::include(const XY& point) {
    minX = std::min(minX, point.x);
    minY = std::min(minY, point.y);
    maxX = std::max(maxX, point.x);
    maxY = std::max(maxY, point.y);
}

Box Box::padded(double fraction) const {
    // The same pad goes on all four sides, and at least 1, so that a single point still gets a box
    // of 2 by 2. A box of 100 by 40 with fraction 0.1 grows by 10 on each side.
    const double pad = std::max(std::max(width(), height()) * fraction, 1.0);
    return {minX - pad, minY - pad, maxX + pad, maxY + pad};
}

Document::Document(double width, double height, std::string_view id, std::string_view label) {
    // The size equals the viewBox, so one drawing unit is one CSS pixel unless a style resizes the
    // element.
    head_ = html::format("<svg viewBox=\"0 0 {} {}\" width=\"{}\" height=\"{}\"", number(width), number(height),
                         number(width), number(height));
    if (!id.empty()) head_ += html::format(" id=\"{}\"", id);
    if (!label.empty()) head_ += html::format(" role=\"img\" aria-label=\"{}\"", label);
    head_ += ">"_html;
}

Document& Document::add(const html::Markup& markup) {
    body_ += markup;
    return *this;
}

// Adds to a tag that is still open, so it must come before end(). Writing nothing for "none" is
// enough, as SVG draws no stroke by default.
void Document::stroke(std::string_view colour, double width) {
    if (colour != "none") body_ += html::format(" stroke=\"{}\" stroke-width=\"{}\"", colour, number(width));
}

// `extra` lands inside the tag, so it can hold attributes but no child elements.
void Document::end(const html::Markup& extra) {
    if (!extra.empty()) body_ += " "_html + extra;
    body_ += "/>"_html;
}

Document& Document::line(XY from, XY to, std::string_view colour, double width, const html::Markup& extra) {
    body_ += html::format("<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"{}\" stroke-width=\"{}\"",
                          number(from.x), number(from.y), number(to.x), number(to.y), colour, number(width));
    end(extra);
    return *this;
}

Document& Document::rect(const Box& box, std::string_view fill, std::string_view outline, double width,
                         const html::Markup& extra) {
    body_ += html::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"", number(box.minX),
                          number(box.minY), number(box.width()), number(box.height()), fill);
    stroke(outline, width);
    end(extra);
    return *this;
}

Document& Document::circle(XY centre, double radius, std::string_view fill, std::string_view outline, double width,
                           const html::Markup& extra) {
    body_ += html::format("<circle cx=\"{}\" cy=\"{}\" r=\"{}\" fill=\"{}\"", number(centre.x), number(centre.y),
                          number(radius), fill);
    stroke(outline, width);
    end(extra);
    return *this;
}

Document& Document::path(std::string_view data, std::string_view fill, std::string_view outline, double width,
                         const html::Markup& extra) {
    body_ += html::format("<path d=\"{}\" fill=\"{}\"", data, fill);
    stroke(outline, width);
    end(extra);
    return *this;
}

Document& Document::text(XY at, std::string_view content, double size, std::string_view anchor,
                         std::string_view fill, const html::Markup& extra) {
    // `at` lies on the baseline, not at the top of the letters; callers add a few pixels to y to
    // centre a text on a point.
    body_ += html::format("<text x=\"{}\" y=\"{}\" font-size=\"{}\"", number(at.x), number(at.y), number(size));
    if (anchor != "start") body_ += html::format(" text-anchor=\"{}\"", anchor);
    // Text in ink carries no fill of its own and takes the one inherited from the page, or black
    // when none is set.
    if (fill != ink) body_ += html::format(" fill=\"{}\"", fill);
    if (!extra.empty()) body_ += " "_html + extra;
    // The content sits between two tags, so end(), which closes with "/>", cannot be used here.
    body_ += html::format(">{}</text>", content);
    return *this;
}

html::Markup Document::markup() const { return head_ + body_ + "</svg>"_html; }

MapFrame::MapFrame(const Box& world, const Box& page) : page_(page) {
    // At least a metre on each axis, so that a world of one point does not divide by zero.
    const double w = std::max(world.width(), 1.0);
    const double h = std::max(world.height(), 1.0);
    // The smaller scale lets both sides fit. A world of 10000 by 5000 m on a page of 500 by 500
    // takes 0.05, not 0.1; the page then shows 10000 m of height, 2500 m more to the north and to
    // the south.
    scale_ = std::min(page.width() / w, page.height() / h);
    const double shownWidth = page.width() / scale_;
    const double shownHeight = page.height() / scale_;
    const double cx = (world.minX + world.maxX) / 2.0;
    const double cy = (world.minY + world.maxY) / 2.0;
    shown_ = {cx - shownWidth / 2.0, cy - shownHeight / 2.0, cx + shownWidth / 2.0, cy + shownHeight / 2.0};
}

XY MapFrame::toPage(const XY& world) const {
    // The southern edge lands on the page's largest y. Nothing is clipped: a point outside shown()
    // lands outside the page box.
    return {page_.minX + (world.x - shown_.minX) * scale_, page_.maxY - (world.y - shown_.minY) * scale_};
}

std::string MapFrame::pathData(const std::vector<XY>& points, bool closed) const {
    std::string data;
    // A guess at the length of one point's text; it saves reallocations and limits nothing.
    data.reserve(points.size() * 14);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const XY p = toPage(points[i]);
        data += (i == 0 ? "M" : "L") + number(p.x) + " " + number(p.y);
    }
    // Without points the data stays empty, as a lone "Z" is not valid path data.
    if (closed && !points.empty()) data += "Z";
    return data;
}

std::string MapFrame::pathData(const std::vector<std::vector<XY>>& rings) const {
    std::string data;
    // Each ring begins with its own "M", so the pieces join without a separator.
    for (const std::vector<XY>& ring : rings) data += pathData(ring, true);
    return data;
}

void drawFrame(Document& svg, const MapFrame& frame, std::string_view eastAxis, std::string_view northAxis) {
    const Box& page = frame.page();
    const Box& shown = frame.shown();
    // One step serves both axes, so the grid's cells are square. A longer side of 10000 m gives
    // 1667, rounded down to 1000.
    const double step = roundDown125(std::max(shown.width(), shown.height()) / 6.0);
    const auto label = [step](double metres) {
        const double km = metres / 1000.0;
        const std::string text = step >= 1000.0  ? fmt::format("{:.0f}", km)
                                 : step >= 100.0 ? fmt::format("{:.1f}", km)
                                                 : fmt::format("{:.2f}", km);
        // std::ceil makes a negative zero of a value such as -0.3, which whole kilometres would
        // print as "-0".
        return text == "-0" ? std::string("0") : text;
    };
    // Starts at the first multiple of the step inside the frame: from 512300 with a step of 1000
    // the first tick is 513000.
    for (double x = std::ceil(shown.minX / step) * step; x <= shown.maxX; x += step) {
        const double px = frame.toPage({x, shown.minY}).x;
        svg.line({px, page.minY}, {px, page.maxY}, gridLine, 0.6);
        svg.line({px, page.maxY}, {px, page.maxY + 5}, mutedInk, 1);
        svg.text({px, page.maxY + 17}, label(x), 11, "middle", mutedInk);
    }
    for (double y = std::ceil(shown.minY / step) * step; y <= shown.maxY; y += step) {
        const double py = frame.toPage({shown.minX, y}).y;
        svg.line({page.minX, py}, {page.maxX, py}, gridLine, 0.6);
        svg.line({page.minX - 5, py}, {page.minX, py}, mutedInk, 1);
        svg.text({page.minX - 8, py + 4}, label(y), 11, "end", mutedInk);
    }
    // Comes after the grid to cover the ends of its lines, and unfilled to leave the map visible.
    svg.rect(page, "none", ink, 1.2);
    svg.text({(page.minX + page.maxX) / 2.0, page.maxY + 34}, eastAxis, 12, "middle", mutedInk);
    // The labels lie outside the page box, so the caller must leave room for them: this one 44
    // pixels to the left, the east axis 34 below. The rotation names the text's own point; without
    // it the text would swing around the svg's origin.
    const XY at{page.minX - 44, (page.minY + page.maxY) / 2.0};
    svg.text(at, northAxis, 12, "middle", mutedInk,
             html::format("transform=\"rotate(-90 {} {})\"", number(at.x), number(at.y)));
}

void drawScaleBar(Document& svg, const MapFrame& frame, XY at) {
    // A frame 10000 m wide gets a bar of 2000 m, 100 pixels long at 0.05 pixels to the metre.
    const double metres = roundDown125(frame.shown().width() / 5.0);
    const double length = metres * frame.pixelsPerMetre();
    const std::string text = metres >= 1000.0 ? compact(metres / 1000.0, 3) + " km" : compact(metres, 3) + " m";
    // The pale backing goes first, to lift the bar off the map; its 40 extra pixels on the right
    // hold the label centred on the bar's end.
    svg.rect({at.x - 8, at.y - 24, at.x + length + 40, at.y + 12}, "#ffffff", "none", 0, "fill-opacity=\"0.85\" rx=\"3\""_html);
    svg.rect({at.x, at.y - 4, at.x + length / 2.0, at.y + 2}, ink);
    svg.rect({at.x + length / 2.0, at.y - 4, at.x + length, at.y + 2}, "#ffffff", ink, 1);
    // Outlines the whole length, so that the dark half has the same border as the white one.
    svg.rect({at.x, at.y - 4, at.x + length, at.y + 2}, "none", ink, 1);
    svg.text({at.x, at.y - 9}, "0", 11, "middle");
    svg.text({at.x + length, at.y - 9}, text, 11, "middle");
}

void drawNorthArrow(Document& svg, XY at, double size) {
    const double half = size * 0.32;
    // The 14 pixels taken off the top make room for the "N". With size 80 the tip is 26 above
    // `at`, the feet 40 below it, and the notch 17.6 above the feet.
    const double top = at.y - size / 2.0 + 14;
    const double bottom = at.y + size / 2.0;
    const double notch = bottom - size * 0.22;
    svg.circle({at.x, (top + bottom) / 2.0 - 6}, size * 0.62, "#ffffff", "none", 0, "fill-opacity=\"0.85\""_html);
    // The dark left half and the white right half share the edge from tip to notch.
    svg.path("M" + number(at.x) + " " + number(top) + "L" + number(at.x - half) + " " + number(bottom) + "L" +
                 number(at.x) + " " + number(notch) + "Z",
             ink, ink, 1);
    svg.path("M" + number(at.x) + " " + number(top) + "L" + number(at.x + half) + " " + number(bottom) + "L" +
                 number(at.x) + " " + number(notch) + "Z",
             "#ffffff", ink, 1);
    svg.text({at.x, top - 4}, "N", 14, "middle", ink, "font-weight=\"bold\""_html);
}

ColourRamp::ColourRamp(std::vector<double> levels) : levels_(std::move(levels)) {
    // classOf searches by halves, and label takes neighbours as lower and upper bound; both need
    // rising order.
    std::sort(levels_.begin(), levels_.end());
}

std::size_t ColourRamp::classOf(double value) const {
    // Counts the levels not above `value`, so a value equal to a level belongs to the class it
    // opens: with levels 5 and 10, 4.9 is in class 0, 5 in class 1 and 10 in class 2.
    return static_cast<std::size_t>(std::upper_bound(levels_.begin(), levels_.end(), value) - levels_.begin());
}

std::string ColourRamp::colour(std::size_t cls) const {
    if (cls == 0 || levels_.empty()) return belowLowest;
    const std::size_t n = levels_.size();
    // Class 1 gets 0 and the last class 1; with five levels class 3 gets 0.5. A single level takes
    // the darkest colour, which also avoids 0 / 0.
    const double t = n == 1 ? 1.0 : static_cast<double>(cls - 1) / static_cast<double>(n - 1);
    // The classes' areas in equal steps of lightness from the palest to the
    // darkest: the mixing with the ground would crowd the dark ones.
    const double palest = lightness(areaOf(rampAt(0.0)));
    const double darkest = lightness(areaOf(rampAt(1.0)));
    // The lightness is matched on the mixed area, but the unmixed colour is returned; areaColour
    // does the mixing.
    return hexOf(rampAt(placeOfAreaLightness(palest + (darkest - palest) * t)));
}

std::string ColourRamp::areaColour(std::size_t cls) const { return hexOf(areaOf(rgbOf(colour(cls)))); }

std::string ColourRamp::label(std::size_t cls) const {
    // Must come first: without levels, class 0 would ask for the front of an empty vector.
    if (levels_.empty()) return "all values";
    if (cls == 0) return "< " + levelText(levels_.front());
    if (cls == levels_.size()) return "\u2265 " + levelText(levels_.back());
    // Needs `cls` below classes(). Levels 5, 10 and 200 make class 2 "10 – 200".
    return levelText(levels_[cls - 1]) + " \u2013 " + levelText(levels_[cls]);
}

double drawLegend(Document& svg, XY at, std::string_view title, const ColourRamp& ramp,
                  const std::vector<LegendSymbol>& symbols, bool areas) {
    double y = at.y;
    svg.text({at.x, y + 12}, title, 13, "start", ink, "font-weight=\"bold\""_html);
    y += 26;
    // Tests before it decrements, so the unsigned index runs down to 0 inclusive without wrapping:
    // three classes give 2, 1, 0.
    for (std::size_t k = ramp.classes(); k-- > 0;) {
        const Box swatch{at.x, y, at.x + 22, y + 14};
        if (areas) {
            svg.rect(swatch, k > 0 ? ramp.areaColour(k) : std::string(mapGround), "#7b8794", 0.6);
            svg.circle({at.x + 11, y + 7}, 3.6, ramp.colour(k), "#33302e", 0.6);
        } else {
            svg.rect(swatch, ramp.colour(k), "#7b8794", 0.6);
        }
        svg.text({at.x + 30, y + 11}, ramp.label(k), 12);
        y += 19;
    }
    y += 10;
    for (const LegendSymbol& symbol : symbols) {
        // Moves the symbol's (0, 0) to where a swatch has its centre, half of 22 by 14.
        svg.add(html::format("<g transform=\"translate({} {})\">{}</g>", number(at.x + 11), number(y + 7), symbol.markup));
        svg.text({at.x + 30, y + 11}, symbol.label, 12);
        y += 21;
    }
    // Includes the gaps below the rows: three classes and two symbols take 26 + 57 + 10 + 42 =
    // 135.
    return y - at.y;
}

void drawWindRose(Document& rose, XY centre, double radius, const std::vector<std::vector<double>>& shares,
                  std::span<const char* const> colours, std::span<const double> steps) {
    constexpr double pi = 3.14159265358979323846;
    // The longest sector, all its classes stacked, sets the scale for the whole rose.
    double largest = 0.0;
    for (const auto& sector : shares) {
        double sum = 0.0;
        for (double value : sector) sum += value;
        largest = std::max(largest, sum);
    }
    // A rose without wind (every hour calm) still gets its first ring.
    const double ring = roundUp(std::max(largest, 1e-6) / 4.0, steps);
    // The rim is a whole number of rings: a largest sector of 0.13 with rings of 0.05 gives 0.15.
    // With no wind it is the first ring, so the divisions by `outer` below hold.
    const double outer = std::max(ring, std::ceil(largest / ring) * ring);
    // Repeated adding gathers rounding errors; the small margin keeps them from dropping the
    // outermost ring.
    for (double r = ring; r <= outer * (1.0 + 1e-9); r += ring)
        rose.circle(centre, r / outer * radius, "none", gridLine, 1);
    static constexpr std::array<const char*, 4> compass{"N", "E", "S", "W"};
    for (std::size_t k = 0; k < compass.size(); ++k) {
        // Angles run clockwise from north, hence sine for x and minus cosine for y: k = 1 points
        // right, to the east.
        const double angle = static_cast<double>(k) * pi / 2.0;
        rose.line(centre, {centre.x + std::sin(angle) * radius, centre.y - std::cos(angle) * radius}, gridLine, 1);
        rose.text({centre.x + std::sin(angle) * (radius + 14), centre.y - std::cos(angle) * (radius + 14) + 5},
                  compass[k], 13, "middle", ink, "font-weight=\"bold\""_html);
    }
    // 9 degrees, so a wedge spans 18 of its sector's 22.5 and leaves a gap of 4.5 to the next.
    const double halfWidth = 22.5 / 2.0 * 0.8 * pi / 180.0;
    const auto at = [&](double r, double a) {
        return number(centre.x + std::sin(a) * r) + " " + number(centre.y - std::cos(a) * r);
    };
    for (std::size_t s = 0; s < shares.size(); ++s) {
        // The share already stacked in this sector, where the next class begins.
        double inner = 0.0;
        const double angle = static_cast<double>(s) * 22.5 * pi / 180.0;
        for (std::size_t c = 0; c < shares[s].size(); ++c) {
            const double share = shares[s][c];
            // An empty class draws nothing, yet `c` moves on and keeps each class on its own
            // colour; `colours` must be as long as the longest sector.
            if (share <= 0.0) continue;
            const double r0 = inner / outer * radius;
            // Shares map to radius in proportion: 0.06 of a rim of 0.15 ends at 40 pixels when
            // `radius` is 100.
            const double r1 = (inner + share) / outer * radius;
            inner += share;
            // Runs out along one side, clockwise over the outer arc (sweep flag 1) and back in
            // along the other side.
            std::string data = "M" + at(r0, angle - halfWidth) + "L" + at(r1, angle - halfWidth) + "A" + number(r1) +
                               " " + number(r1) + " 0 0 1 " + at(r1, angle + halfWidth) + "L" +
                               at(r0, angle + halfWidth);
            // Returns along the inner arc, against the clock (sweep flag 0). The innermost class
            // starts at the centre, where both sides already meet.
            if (r0 > 0.0) data += "A" + number(r0) + " " + number(r0) + " 0 0 0 " + at(r0, angle - halfWidth);
            rose.path(data + "Z", colours[c], paper, 0.6);
        }
    }
    // The rings' shares over the wedges, each on a halo of the paper: the
    // north wedge would hide them.
    for (double r = ring; r <= outer * (1.0 + 1e-9); r += ring)
        rose.text({centre.x + 3, centre.y - r / outer * radius - 3}, percentText(r), 10, "start", mutedInk,
                  "paint-order=\"stroke\" stroke=\"#ffffff\" stroke-width=\"3\""_html);
}

}  // namespace tools::svg
