// The drawing conventions of the maps and charts: every element keeps the
// attributes it is given, filled shapes are closed, a scale bar is as long
// on the map as its label says, and each class of a colour ramp has its own
// colour, darker for higher values.
#include "tools/svg.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "support/colour.hpp"
#include "support/markup.hpp"

namespace {

namespace svg = tools::svg;
using namespace tools::html::literals;
using testing_support::Tag;
using testing_support::tagsOf;

TEST(Drawing, EveryElementKeepsItsAttributesAndEscapesItsTexts) {
    svg::Document doc(200, 100.5, "fig", "a <map>");
    doc.line({0, 0}, {10, 5.5}, "#111111", 1.25, "stroke-dasharray=\"6 4\""_html);
    doc.rect({1, 2, 11, 22}, "#ffffff", "#000000", 0.5, "rx=\"3\""_html);
    doc.rect({1, 2, 11, 22}, "#ffffff");
    doc.circle({5, 5}, 2.5, "none", "#222222", 1, "class=\"receptor\""_html);
    doc.path("M0 0L1 1Z", "#ff0000", "none", 0, "fill-rule=\"evenodd\""_html);
    doc.text({3, 4.126}, "a < b & \"c\"", 12, "middle", "#52606d", "class=\"halo\""_html);
    doc.text({3, 4}, "plain", 12);
    doc.add("<g/>"_html);
    EXPECT_EQ(doc.markup().str(),
              "<svg viewBox=\"0 0 200 100.5\" width=\"200\" height=\"100.5\" id=\"fig\" role=\"img\" aria-label=\"a "
              "&lt;map&gt;\">"
              "<line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"5.5\" stroke=\"#111111\" stroke-width=\"1.25\" "
              "stroke-dasharray=\"6 4\"/>"
              "<rect x=\"1\" y=\"2\" width=\"10\" height=\"20\" fill=\"#ffffff\" stroke=\"#000000\" "
              "stroke-width=\"0.5\" rx=\"3\"/>"
              "<rect x=\"1\" y=\"2\" width=\"10\" height=\"20\" fill=\"#ffffff\"/>"
              "<circle cx=\"5\" cy=\"5\" r=\"2.5\" fill=\"none\" stroke=\"#222222\" stroke-width=\"1\" "
              "class=\"receptor\"/>"
              "<path d=\"M0 0L1 1Z\" fill=\"#ff0000\" fill-rule=\"evenodd\"/>"
              "<text x=\"3\" y=\"4.13\" font-size=\"12\" text-anchor=\"middle\" fill=\"#52606d\" class=\"halo\">a "
              "&lt; b &amp; &quot;c&quot;</text>"
              "<text x=\"3\" y=\"4\" font-size=\"12\">plain</text><g/></svg>");
}

// A frame of 2 by 1 km in a square page: one scale on both axes, the
// world centred, north up.
TEST(MapFrame, NorthUpOnOneScaleAndFilledRingsClosed) {
    const svg::MapFrame frame({0, 0, 2000, 1000}, {0, 0, 400, 400});
    EXPECT_DOUBLE_EQ(frame.pixelsPerMetre(), 0.2);
    const tools::XY southWest = frame.toPage({0, 0});
    const tools::XY northEast = frame.toPage({2000, 1000});
    EXPECT_DOUBLE_EQ(southWest.x, 0.0);
    EXPECT_DOUBLE_EQ(southWest.y, 300.0);
    EXPECT_DOUBLE_EQ(northEast.x, 400.0);
    EXPECT_DOUBLE_EQ(northEast.y, 100.0);
    EXPECT_EQ(frame.pathData({{0, 0}, {1000, 500}}, false), "M0 300L200 200");
    EXPECT_EQ(frame.pathData({{0, 0}, {1000, 500}}, true), "M0 300L200 200Z");
    // A polygon with a hole: each ring closed, for fill-rule evenodd.
    EXPECT_EQ(frame.pathData({{{0, 0}, {2000, 0}, {2000, 1000}}, {{500, 100}, {600, 100}, {600, 200}}}),
              "M0 300L400 300L400 100ZM100 280L120 280L120 260Z");
    // The north arrow's halves are filled shapes, closed.
    svg::Document doc(100, 100, "", "");
    svg::drawNorthArrow(doc, {50, 50}, 56);
    const std::vector<Tag> halves = tagsOf(doc.markup().str(), "path");
    ASSERT_EQ(halves.size(), 2u);
    for (const Tag& half : halves) EXPECT_EQ(half["d"].back(), 'Z') << half["d"];
}

// The scale bar: a round length (1, 2 or 5 times a power of ten metres) of
// a tenth to a fifth of the map's width, as long on the page as that many
// metres of the map, its label at its end.
TEST(ScaleBar, IsAsLongAsItsLabelSaysOnTheMap) {
    struct Case {
        double worldWidth;
        const char* label;
        double metres;
    };
    for (const Case c : {Case{10000, "2 km", 2000}, Case{3000, "500 m", 500}, Case{7000, "1 km", 1000},
                         Case{60000, "10 km", 10000}, Case{1200, "200 m", 200}, Case{260, "50 m", 50}}) {
        SCOPED_TRACE(c.label);
        const svg::MapFrame frame({0, 0, c.worldWidth, c.worldWidth}, {0, 0, 500, 500});
        svg::Document doc(600, 600, "", "");
        svg::drawScaleBar(doc, frame, {20, 480});
        const std::string markup = doc.markup().str();
        const double length = frame.toPage({c.metres, 0}).x - frame.toPage({0, 0}).x;
        EXPECT_GE(c.metres, c.worldWidth / 10.0);
        EXPECT_LE(c.metres, c.worldWidth / 5.0);
        // The bar's outline, and its two halves, dark then light.
        std::vector<Tag> outline, halves;
        for (const Tag& rect : tagsOf(markup, "rect")) {
            if (rect["fill"] == "none") outline.push_back(rect);
            else if (rect["y"] == "476") halves.push_back(rect);
        }
        ASSERT_EQ(outline.size(), 1u);
        EXPECT_EQ(outline[0]["x"], "20");
        EXPECT_NEAR(outline[0].number("width"), length, 0.006);
        ASSERT_EQ(halves.size(), 2u);
        EXPECT_EQ(halves[0]["fill"], svg::ink);
        EXPECT_NEAR(halves[0].number("width") + halves[1].number("width"), length, 0.011);
        const std::vector<Tag> texts = tagsOf(markup, "text");
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, "0");
        EXPECT_EQ(texts[1].text, c.label);
        EXPECT_NEAR(texts[1].number("x"), 20 + length, 0.006);
    }
}

// The classes of the levels 5, 10, 20 and 50 (given in any order): a value
// at a level is in the class above it; each class its label and a colour
// of its own, grey below the lowest level, then from pale yellow to deep
// red, each class's area darker than the one below it by the same step.
TEST(ColourRamp, EachClassItsRangeAndColourDarkerForHigherValues) {
    const svg::ColourRamp ramp({20, 5, 50, 10});
    ASSERT_EQ(ramp.classes(), 5u);
    struct Value {
        double value;
        std::size_t cls;
    };
    for (const Value v : {Value{-1, 0}, Value{4.99, 0}, Value{5, 1}, Value{9.99, 1}, Value{10, 2}, Value{20, 3},
                          Value{49.9, 3}, Value{50, 4}, Value{1e30, 4}})
        EXPECT_EQ(ramp.classOf(v.value), v.cls) << v.value;
    const std::vector<std::string> labels{"< 5", "5 \u2013 10", "10 \u2013 20", "20 \u2013 50", "\u2265 50"};
    std::set<std::string> colours;
    std::vector<double> areaLightness;
    for (std::size_t k = 0; k < ramp.classes(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ramp.label(k), labels[k]);
        colours.insert(ramp.colour(k));
        // An area is its class's colour mixed 70 : 30 with the map's ground.
        const int colour = testing_support::colourValue(ramp.colour(k));
        const int area = testing_support::colourValue(ramp.areaColour(k));
        const int ground = testing_support::colourValue(svg::mapGround);
        for (const int shift : {16, 8, 0}) {
            const double mixed = 0.7 * ((colour >> shift) & 0xff) + 0.3 * ((ground >> shift) & 0xff);
            EXPECT_NEAR((area >> shift) & 0xff, mixed, 0.51);
        }
        if (k > 0) areaLightness.push_back(testing_support::lightness(area));
    }
    EXPECT_EQ(colours.size(), ramp.classes());
    EXPECT_EQ(ramp.colour(0), "#dfe3e8");
    EXPECT_EQ(ramp.colour(1), "#fff3b0");
    EXPECT_EQ(ramp.colour(4), "#800026");
    const double step = (areaLightness.front() - areaLightness.back()) / 3.0;
    EXPECT_GT(step, 6.0);
    for (std::size_t k = 1; k < areaLightness.size(); ++k)
        EXPECT_NEAR(areaLightness[k - 1] - areaLightness[k], step, 0.5) << k;
    // Without levels, one class of every value, grey.
    const svg::ColourRamp none({});
    EXPECT_EQ(none.classes(), 1u);
    EXPECT_EQ(none.classOf(123.0), 0u);
    EXPECT_EQ(none.label(0), "all values");
    EXPECT_EQ(none.colour(0), "#dfe3e8");
}

}  // namespace
