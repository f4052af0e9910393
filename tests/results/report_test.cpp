// The report as a file: self-contained, one marker per receptor on the site
// map, units named.  (report_browser_test.cpp renders it.)
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "results_fixture.hpp"

namespace {

using namespace results_testing;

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
    // The gap in the hours is reported.
    EXPECT_NE(html.find("interrupted 1 time (first at 88-07-19 08)"), std::string::npos);
}

}  // namespace
