// The report as a file: self-contained, one marker per receptor on the site
// map, units named; for the small run, what its cards, facts, maps and time
// series show.  (report_browser_test.cpp renders it.)
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "results_fixture.hpp"
#include "support/markup.hpp"

namespace {

using namespace results_testing;
using testing_support::partOf;
using testing_support::Tag;
using testing_support::tagsOf;

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST(Report, IsSelfContained) {
    TempDir dir;
    const ExampleReport report = exampleReport(dir);
    const std::string& html = report.html;
    ASSERT_FALSE(html.empty());
    // Nothing is loaded from anywhere: no script, no source or link
    // attribute, no url() but references to the page's own elements, and a
    // policy that forbids everything but inline styles.
    EXPECT_EQ(count(html, "<script"), 0u);
    EXPECT_EQ(count(html, " src="), 0u);
    EXPECT_EQ(count(html, " href="), 0u);
    EXPECT_EQ(count(html, "@import"), 0u);
    EXPECT_EQ(count(html, "url("), count(html, "url(#"));
    EXPECT_EQ(count(html, "http:") + count(html, "https:") + count(html, "file:"), 0u);
    EXPECT_NE(html.find("content=\"default-src 'none'; style-src 'unsafe-inline'\""), std::string::npos);
    // The site map's markers, one per receptor, each with its value.
    const std::size_t siteMap = html.find("<svg viewBox=\"0 0 1000 760\" width=\"1000\" height=\"760\" id=\"site-map\"");
    ASSERT_NE(siteMap, std::string::npos);
    const std::string map = html.substr(siteMap, html.find("</svg>", siteMap) - siteMap);
    EXPECT_EQ(count(map, "class=\"receptor\""), static_cast<std::size_t>(report.receptors));
    EXPECT_EQ(count(map, "data-receptor=\"117\""), 1u);
    EXPECT_EQ(count(map, "<title>R53 "), 1u);
    EXPECT_NE(map.find("\u00b5g/m\u00b3"), std::string::npos);
    EXPECT_NE(map.find(">N</text>"), std::string::npos);  // the north arrow
    EXPECT_NE(map.find(" km</text>"), std::string::npos);  // the scale bar
    // The heights of every third of the example's 13 terrain contours, of
    // which the top one's finds no place here clear of the other labels and
    // of the highest receptor's note, and the caption that says so.
    EXPECT_EQ(count(map, " m</text>"), 4u);
    EXPECT_NE(html.find("TERRAIN table (every third labelled, from the lowest, in metres)"), std::string::npos);
    // Every other part of the report is there.
    for (const char* id : {"summary", "inputs", "maps", "design-values", "time-series", "weather", "wind-rose",
                           "stability", "end-of-report"})
        EXPECT_NE(html.find("id=\"" + std::string(id) + "\""), std::string::npos) << id;
    // The deck's TERRAIN table among the facts: 1100 ft and every 50 ft to
    // 1700 ft.
    EXPECT_EQ(partOf(html, "<tr><th>Terrain</th>", "</tr>"),
              "<tr><th>Terrain</th><td>13 contours of the TERRAIN table, 335 m to 518 m</td>");
    // The gap in the hours is reported.
    EXPECT_NE(html.find("interrupted 1 time (first at 88-07-19 08)"), std::string::npos);
}


// The small run's report twice: with the MET file, --averages 1,3,24,
// --ranks 2 and a threshold, receptors.csv beside it; and without the MET
// file, 1-hour values only, --ranks 3 (no day has a third-highest maximum),
// a background and ppb.
class SmallReport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir;
        conc = smallConcentrations(*dir);
        chi = readConcentrations(conc, 5);
        const Outcome dated = runResults({smallDeck, conc, smallMet, "--out", dir->file("dated"), "--averages",
                                          "1,3,24", "--ranks", "2", "--threshold", "50", "--formats", "csv,html"});
        ASSERT_EQ(dated.status, 0) << dated.err;
        const Outcome counted = runResults({smallDeck, conc, "--out", dir->file("counted"), "--averages", "1",
                                            "--ranks", "3", "--background", "5", "--ppb", "64.07", "--formats", "html"});
        ASSERT_EQ(counted.status, 0) << counted.err;
        datedHtml = readFile(dir->file("dated/report.html"));
        countedHtml = readFile(dir->file("counted/report.html"));
        receptors = readCsv(dir->file("dated/receptors.csv"));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static inline TempDir* dir = nullptr;
    static inline std::string conc;
    static inline std::vector<std::vector<float>> chi;
    static inline std::string datedHtml;
    static inline std::string countedHtml;
    static inline Csv receptors;
};

// "R5 BELOW THE STACK BASE": a receptor as the report names it.
std::string receptorLabel(const std::map<std::string, std::string>& row) {
    return "R" + row.at("receptor") + " " + row.at("name");
}

// Each map's card: its title, the highest value of the map with the
// receptor and the date of the value, "(short block)" after the date of a
// block with fewer than three quarters of its hours.
TEST_F(SmallReport, TheCardsHoldEachMapsHighestValueWithItsDate) {
    struct Map {
        const char* title;
        std::string column;
        int blockHours;  // 0 for the period mean
    };
    // Rank 1 of each block series, the period mean, the daily maxima at the
    // last rank.
    const std::vector<Map> maps{{"Highest 1-hour", "avg1h_rank1", 1},
                                {"Highest 3-hour", "avg3h_rank1", 3},
                                {"Highest 24-hour", "avg24h_rank1", 24},
                                {"Period mean", "period_mean", 0},
                                {"2nd highest daily maximum 1-hour", "daymax1h_rank2", 24}};
    struct Card {
        std::string what, value, where, when;
    };
    std::vector<Card> cards;
    for (const Tag& div : tagsOf(datedHtml, "div")) {
        const std::string kind = div["class"];
        if (kind == "card") cards.emplace_back();
        if (cards.empty()) continue;
        if (kind == "what") cards.back().what = div.text;
        if (kind == "value") cards.back().value = div.text;
        if (kind == "where") cards.back().where = div.text;
        if (kind == "when") cards.back().when = div.text;
    }
    ASSERT_EQ(cards.size(), maps.size());
    std::size_t shortBlocks = 0;
    for (std::size_t k = 0; k < maps.size(); ++k) {
        const Map& map = maps[k];
        SCOPED_TRACE(map.title);
        const std::size_t best = [&] {
            std::size_t at = 0;
            for (std::size_t r = 1; r < receptors.rows.size(); ++r)
                if (std::stod(receptors.rows[r].at(map.column + "_ugm3")) >
                    std::stod(receptors.rows[at].at(map.column + "_ugm3")))
                    at = r;
            return at;
        }();
        const auto& row = receptors.rows[best];
        const double value = std::stod(row.at(map.column + "_ugm3"));
        EXPECT_EQ(cards[k].what, map.title);
        EXPECT_NEAR(std::stod(cards[k].value), value, 5e-4 * value) << cards[k].value;  // four digits
        EXPECT_EQ(cards[k].where, "at " + receptorLabel(row));
        if (map.blockHours == 0) {
            EXPECT_EQ(cards[k].when, "over 32 records");
            continue;
        }
        const bool isShort = 4 * std::stoi(row.count(map.column + "_hours") ? row.at(map.column + "_hours") : "1") <
                             3 * map.blockHours;
        shortBlocks += isShort ? 1 : 0;
        EXPECT_EQ(cards[k].when, row.at(map.column + "_date") + (isShort ? " (short block)" : ""));
    }
    // The second day has 8 hours: its maximum is of a short day.
    EXPECT_EQ(shortBlocks, 1u);
    // A rank no receptor has is said so; the values are in ppb as well.
    EXPECT_NE(countedHtml.find("<div class=\"what\">3rd highest daily maximum 1-hour</div><div class=\"where\">none: "
                               "the run has fewer periods than this rank</div>"),
              std::string::npos);
    EXPECT_NE(countedHtml.find("<div class=\"when\">hour 10</div>"), std::string::npos);
    EXPECT_NE(countedHtml.find(" <small>(40.49 ppb)</small>"), std::string::npos);
}

// The facts of the run, row by row.
TEST_F(SmallReport, TheFactsOfTheRun) {
    const std::string inputs = "<tr><th>Input deck</th><td>two_stacks.deck &mdash; SO2; 2 stacks on one base at x = "
                               "2500.0 m, y = 1000.0 m (deck metres), base 30.5 m</td></tr><tr><th>Receptors</th><td>5, "
                               "ground from 15.2 m to 365.8 m</td></tr><tr><th>Terrain</th><td>no TERRAIN section</td>"
                               "</tr><tr><th>Concentration file</th><td>conc.bin &mdash; 32 records of 5 receptors</td>"
                               "</tr>";
    const std::string dagger = "; a block with fewer than three quarters of its hours present is marked <span "
                               "class=\"short\">&dagger;</span></td></tr>";
    const std::string local = "<tr><th>Coordinates</th><td>a local engineering system (metres east and north of the "
                              "source)</td></tr></table>";
    EXPECT_EQ(partOf(datedHtml, "<tr><th>", "<h3>"),
              inputs +
                  "<tr><th>Hourly meteorological file</th><td>two_stacks_met.txt &mdash; 32 hours; the records run "
                  "from 85-12-31 01 to 86-01-01 09; the hours are interrupted 1 time (first at 86-01-01 05)</td></tr>"
                  "<tr><th>Averaging</th><td>1-hour, 3-hour, 24-hour, the period mean and the daily maxima; 2 ranks "
                  "per receptor" +
                  dagger + "<tr><th>Threshold</th><td>50.00 \u00b5g/m\u00b3 (values at or above it are counted)</td></tr>" +
                  local + "<div class=\"keep\">");
    EXPECT_EQ(partOf(countedHtml, "<tr><th>", "<h3>"),
              inputs +
                  "<tr><th>Hourly meteorological file</th><td>not given: dates are case-hours counted from the first "
                  "record (&ldquo;hour k&rdquo;)</td></tr><tr><th>Averaging</th><td>1-hour, the period mean and the "
                  "daily maxima; 3 ranks per receptor" +
                  dagger +
                  "<tr><th>Background</th><td>5 \u00b5g/m\u00b3 in every hour, added to every hour of the model's "
                  "values before any average: every value of this report includes it</td></tr><tr><th>Units</th><td>"
                  "\u00b5g/m\u00b3 and ppb (parts per billion by volume at 25 &deg;C and 1 atm: ppb = \u00b5g/m\u00b3 "
                  "&times; 24.45 / 64.07 g/mol)</td></tr>" +
                  local + "<div class=\"keep\">");
}

// A class of a map's legend: its range, and the colour of a receptor's
// marker in it.
struct LegendClass {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    std::string marker;
};

// "< 2", "2 – 5", "≥ 100", "all values".
LegendClass classOfLabel(const std::string& label) {
    LegendClass range;
    const std::string dash = " \u2013 ";
    if (label.starts_with("&lt; ")) range.high = std::stod(label.substr(5));
    else if (label.starts_with("\u2265 ")) range.low = std::stod(label.substr(std::string("\u2265 ").size()));
    else if (label.find(dash) != std::string::npos) {
        range.low = std::stod(label);
        range.high = std::stod(label.substr(label.find(dash) + dash.size()));
    } else {
        EXPECT_EQ(label, "all values");
    }
    return range;
}

// Each map of the report: its legend has the map's own title and classes
// (from the highest down), the areas and the isopleth only where the map
// draws isopleths, and every receptor's marker takes the colour of the
// class its value falls in.
TEST_F(SmallReport, EachMapsLegendIsOfItsOwnValuesAndIsopleths) {
    struct Map {
        const std::string* html;
        std::string id, title, column;
        bool isopleths;
    };
    const std::vector<Map> maps{
        {&datedHtml, "site-map", "Highest 1-hour", "avg1h_rank1", true},
        {&datedHtml, "map-avg3h_rank1", "Highest 3-hour", "avg3h_rank1", true},
        {&datedHtml, "map-avg24h_rank1", "Highest 24-hour", "avg24h_rank1", true},
        {&datedHtml, "map-period", "Period mean", "period_mean", true},
        {&datedHtml, "map-daymax1h_rank2", "2nd highest daily maximum 1-hour", "daymax1h_rank2", true},
        // No day has a third-highest maximum: every value is 0.
        {&countedHtml, "map-daymax1h_rank3", "3rd highest daily maximum 1-hour", "", false},
    };
    for (const Map& map : maps) {
        SCOPED_TRACE(map.id);
        const std::string svg = partOf(*map.html, "id=\"" + map.id + "\" role=\"img\"", "</svg>");
        ASSERT_FALSE(svg.empty());
        const std::string legend = svg.substr(svg.find("<text x=\"770\" y=\"30\""));
        ASSERT_EQ(tagsOf(legend, "text").front().text, map.title);
        // The swatches, their markers and their labels.
        std::vector<LegendClass> classes;
        const std::vector<Tag> swatches = tagsOf(legend, "rect");
        std::vector<Tag> markers;
        for (const Tag& circle : tagsOf(legend, "circle"))
            if (circle["r"] == "3.6") markers.push_back(circle);
        std::vector<std::string> labels;
        for (const Tag& text : tagsOf(legend, "text"))
            if (text["x"] == "800") labels.push_back(text.text);
        ASSERT_GE(labels.size(), swatches.size());
        for (std::size_t k = 0; k < swatches.size(); ++k) {
            LegendClass range = classOfLabel(labels[k]);
            range.marker = map.isopleths ? markers.at(k)["fill"] : swatches[k]["fill"];
            if (!classes.empty()) {
                EXPECT_EQ(range.high, classes.back().low) << labels[k];  // from the highest down
            }
            classes.push_back(range);
        }
        const std::vector<std::string> symbols(labels.begin() + static_cast<std::ptrdiff_t>(swatches.size()),
                                               labels.end());
        const bool isopleth = std::find(symbols.begin(), symbols.end(), "isopleth") != symbols.end();
        const std::size_t isoplethPaths = [&] {
            std::size_t n = 0;
            for (const Tag& path : tagsOf(svg, "path")) n += path["stroke"] == "#7f1d1d" && path["stroke-width"] == "0.9";
            return n;
        }();
        EXPECT_EQ(isopleth, map.isopleths);
        EXPECT_EQ(markers.size(), map.isopleths ? swatches.size() : 0u);
        EXPECT_EQ(isoplethPaths > 0, map.isopleths);
        if (!map.isopleths) {
            EXPECT_EQ(labels.front(), "all values");
        }
        // The receptors' markers: the map's own values, coloured by class.
        const std::vector<Tag> receptorsShown = [&] {
            std::vector<Tag> shown;
            for (const Tag& circle : tagsOf(svg, "circle"))
                if (circle.has("data-receptor")) shown.push_back(circle);
            return shown;
        }();
        ASSERT_EQ(receptorsShown.size(), 5u);
        for (std::size_t r = 0; r < 5; ++r) {
            const std::string title = tagsOf(svg.substr(svg.find("data-receptor=\"" + std::to_string(r + 1) + "\"")),
                                             "title")
                                          .front()
                                          .text;
            const double value = std::stod(title.substr(title.find(": ") + 2));
            if (!map.column.empty()) {
                EXPECT_NEAR(value, std::stod(receptors.rows[r].at(map.column + "_ugm3")),
                            5e-4 * std::abs(value) + 1e-12)
                    << title;
            }
            std::size_t found = 0;
            for (const LegendClass& range : classes) {
                if (value < range.low || !(value < range.high)) continue;
                ++found;
                EXPECT_EQ(receptorsShown[r]["fill"], range.marker) << title;
            }
            EXPECT_EQ(found, 1u) << title;
        }
    }
}

// The time series of the receptor with the highest 1-hour value: a point
// for every record from the first, at its value on the chart's axis, and
// the threshold's dashed line at its level exactly when there is one.
TEST_F(SmallReport, TheTimeSeriesHasEveryHourAndTheThresholdWhenGiven) {
    for (const bool threshold : {true, false}) {
        SCOPED_TRACE(threshold ? "with a threshold" : "without");
        const std::string& html = threshold ? datedHtml : countedHtml;
        const float background = threshold ? 0.0f : 5.0f;
        const std::string chart = partOf(html, "<svg viewBox=\"0 0 1000 300\"", "</svg>");
        ASSERT_FALSE(chart.empty());
        EXPECT_NE(chart.find("aria-label=\"Time series at R5 BELOW THE STACK BASE\""), std::string::npos);
        // The value axis: its labelled ticks, from which a value's height.
        std::vector<std::pair<double, double>> ticks;  // value, y
        for (const Tag& text : tagsOf(chart, "text"))
            if (text["x"] == "62" && text["text-anchor"] == "end") ticks.push_back({std::stod(text.text), text.number("y") - 4});
        ASSERT_GE(ticks.size(), 2u);
        const auto [v0, y0] = ticks.front();
        const auto [v1, y1] = ticks.back();
        const auto valueAt = [&](double y) { return v0 + (y - y0) * (v1 - v0) / (y1 - y0); };
        const double perPixel = std::abs((v1 - v0) / (y1 - y0));
        std::vector<Tag> series;
        for (const Tag& path : tagsOf(chart, "path"))
            if (path["fill"] == "none" && path["stroke"] == "#1d4e89") series.push_back(path);
        ASSERT_EQ(series.size(), 1u);
        const auto points = testing_support::pathPoints(series.front()["d"]);
        ASSERT_EQ(points.size(), chi.size());
        for (std::size_t k = 0; k < points.size(); ++k) {
            const float expected = (chi[k][4] + background * 1.0e-6f) * 1.0e6f;
            EXPECT_NEAR(valueAt(points[k].y), expected, 0.01 * perPixel + 1e-4) << "record " << k + 1;
            if (k > 0) {
                EXPECT_NEAR(points[k].x - points[k - 1].x, points[1].x - points[0].x, 0.011);
            }
        }
        std::vector<Tag> dashed;
        for (const Tag& line : tagsOf(chart, "line"))
            if (line.has("stroke-dasharray")) dashed.push_back(line);
        EXPECT_EQ(dashed.size(), threshold ? 1u : 0u);
        EXPECT_EQ(chart.find("threshold 50 \u00b5g/m\u00b3") != std::string::npos, threshold);
        if (threshold && dashed.size() == 1) {
            EXPECT_NEAR(valueAt(dashed[0].number("y1")), 50.0, 0.01 * perPixel);
            EXPECT_EQ(dashed[0]["y1"], dashed[0]["y2"]);
        }
    }
}

}  // namespace
