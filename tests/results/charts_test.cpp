// The weather charts' counting (wind sectors and speed classes, stability
// classes) and what the wind rose draws of it.
#include "results/charts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "support/markup.hpp"
#include "tools/svg.hpp"

namespace {

using testing_support::Tag;
using testing_support::tagsOf;

common::ConcentrationHeader wind(std::int32_t dir, std::int32_t spd, std::int32_t stab = 4) {
    return {800, dir, stab, spd};
}

TEST(WindRose, SectorsAreCentredOnTheCompassPointsAndSpeedsFallInClasses) {
    struct Case {
        std::int32_t dir, spd;
        std::size_t sector, speedClass;
    };
    // Sixteen sectors of 22.5 degrees: the first runs from 348.75 through north to 11.25, so 349
    // and 11 fall in sector 0, 348 in 15 and 12 in 1.
    for (const Case c : {Case{0, 1, 0, 0}, Case{360, 2, 0, 0}, Case{11, 3, 0, 1}, Case{12, 4, 1, 1},
                         Case{349, 5, 0, 2}, Case{348, 6, 15, 2}, Case{90, 7, 4, 3}, Case{180, 9, 8, 3},
                         Case{270, 10, 12, 4}, Case{225, 25, 10, 4}}) {
        const results::WindShares shares = results::windShares({wind(c.dir, c.spd)});
        EXPECT_DOUBLE_EQ(shares[c.sector][c.speedClass], 1.0) << "DIR " << c.dir << " SPD " << c.spd;
    }
    const results::WindShares half = results::windShares({wind(0, 1), wind(180, 1)});
    EXPECT_DOUBLE_EQ(half[0][0], 0.5);
    EXPECT_DOUBLE_EQ(half[8][0], 0.5);
}

TEST(Stability, SharesOfTheClassesAndOfTheRest) {
    // All four records count in the divisor: one in class 1 gives 0.25 at index 0, two in class 6
    // give 0.5 at index 5, and class 0 goes to outside.
    const results::StabilityShares shares =
        results::stabilityShares({wind(0, 1, 1), wind(0, 1, 6), wind(0, 1, 6), wind(0, 1, 0)});
    EXPECT_DOUBLE_EQ(shares.share[0], 0.25);
    EXPECT_DOUBLE_EQ(shares.share[5], 0.5);
    EXPECT_DOUBLE_EQ(shares.outside, 0.25);
}

// Each wind of the records is a wedge on its sector's compass point, as
// long as its share on the rose's rings, stacked outwards by speed class in
// the class's colour, the rings' shares over them; the legend names each class's speeds beside its
// colour, the fastest first.
TEST(WindRose, WedgesStandOnTheirSectorsAsLongAsTheirSharesAndTheLegendNamesTheClasses) {
    // A fifth of the records each: north at 1 m/s; east at 4 and at 12 m/s;
    // south at 6; west at 8.
    const std::string svg = results::windRose({wind(0, 1), wind(90, 12), wind(90, 4), wind(180, 6), wind(270, 8)}).str();
    const auto& colours = tools::svg::windSpeedColours;
    const double cx = 185, cy = 210;
    // The rings: the outermost, at the rose's radius, labelled with its share.
    double outerRadius = 0, outerShare = 0;
    for (const Tag& circle : tagsOf(svg, "circle")) {
        if (circle["cx"] != "185" || circle["cy"] != "210" || circle.number("r") <= outerRadius) continue;
        outerRadius = circle.number("r");
        for (const Tag& text : tagsOf(svg, "text"))
            if (std::abs(text.number("y") - (cy - outerRadius - 3)) < 0.01 && text["x"] == "188")
                outerShare = std::stod(text.text) / 100.0;
    }
    ASSERT_GT(outerShare, 0.0);
    struct Wedge {
        double bearing, inner, outer;  // degrees; shares
        std::size_t speedClass;
    };
    const std::vector<Wedge> expected{{0, 0.0, 0.2, 0}, {90, 0.0, 0.2, 1}, {90, 0.2, 0.4, 4}, {180, 0.0, 0.2, 2},
                                      {270, 0.0, 0.2, 3}};
    std::vector<Tag> wedges;
    for (const Tag& path : tagsOf(svg, "path"))
        if (path["stroke"] == "#ffffff") wedges.push_back(path);
    ASSERT_EQ(wedges.size(), expected.size());
    for (std::size_t k = 0; k < wedges.size(); ++k) {
        SCOPED_TRACE(k);
        const Wedge& wedge = expected[k];
        EXPECT_EQ(wedges[k]["fill"], colours[wedge.speedClass]);
        const std::string data = wedges[k]["d"];
        EXPECT_EQ(data.back(), 'Z');
        // Its four corners: the ends of its inner and outer arcs.
        std::vector<testing_support::PagePoint> corners = testing_support::pathPoints(data);
        ASSERT_GE(corners.size(), 4u);
        corners.resize(4);
        double east = 0, north = 0, nearest = 1e9, farthest = 0;
        for (const auto& p : corners) {
            east += p.x - cx;
            north += cy - p.y;
            nearest = std::min(nearest, std::hypot(p.x - cx, p.y - cy));
            farthest = std::max(farthest, std::hypot(p.x - cx, p.y - cy));
        }
        const double bearing = std::fmod(std::atan2(east, north) * 180.0 / std::numbers::pi + 360.0, 360.0);
        EXPECT_NEAR(bearing, wedge.bearing, 0.01);
        EXPECT_NEAR(nearest, wedge.inner / outerShare * outerRadius, 0.02);
        EXPECT_NEAR(farthest, wedge.outer / outerShare * outerRadius, 0.02);
    }
    // The rings' shares are drawn over the wedges, on a halo of the paper:
    // the north wedge would hide them.
    const std::size_t lastWedge = svg.rfind(wedges.back()["d"]);
    std::size_t ringLabels = 0;
    for (const Tag& text : tagsOf(svg, "text")) {
        if (text["x"] != "188") continue;
        ++ringLabels;
        EXPECT_GT(svg.find(">" + text.text + "</text>"), lastWedge) << text.text;
        EXPECT_EQ(text["stroke"], "#ffffff") << text.text;
    }
    EXPECT_GE(ringLabels, 2u);
    std::vector<std::pair<std::string, std::string>> legend;  // colour, speeds
    const std::vector<Tag> swatches = tagsOf(svg, "rect");
    std::vector<std::string> labels;
    for (const Tag& text : tagsOf(svg, "text"))
        if (text["x"] == "394") labels.push_back(text.text);
    ASSERT_EQ(swatches.size(), labels.size());
    for (std::size_t k = 0; k < swatches.size(); ++k) legend.emplace_back(swatches[k]["fill"], labels[k]);
    EXPECT_EQ(legend, (std::vector<std::pair<std::string, std::string>>{{colours[4], "\u2265 10 m/s"},
                                                                        {colours[3], "7\u20139 m/s"},
                                                                        {colours[2], "5\u20136 m/s"},
                                                                        {colours[1], "3\u20134 m/s"},
                                                                        {colours[0], "1\u20132 m/s"}}));
}

}  // namespace
