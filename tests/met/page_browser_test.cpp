// kobu-met's page in a real browser: headless Chromium loads the page of
// Greensboro's year, which must raise no console message and show in its
// DOM the run's counts, the class table, the wind rose's sixteen sectors,
// the classes by month and by hour, and the mixing heights.  Skipped when
// Chromium is missing: KOBU_CHROMIUM names it, or chromium (Debian package
// chromium) is on PATH.
#include <fmt/format.h>
#include <gtest/gtest.h>


#include <cstdlib>
#include <sstream>

#include "met/kobu_met.hpp"
#include "met_fixture.hpp"
#include "support/browser.hpp"

namespace {

using testing_support::readFile;

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The text of the element whose id is `id`, up to its end tag `end`.
std::string element(const std::string& dom, const std::string& id, const std::string& end) {
    const std::size_t start = dom.find("id=\"" + id + "\"");
    if (start == std::string::npos) return {};
    return dom.substr(start, dom.find(end, start) - start);
}

TEST(MetPage, LoadsWithoutErrorsAndShowsTheYear) {
    const std::string chromium = testing_support::findChromium();
    if (chromium.empty()) GTEST_SKIP() << "Chromium not found: install the Debian package chromium or set KOBU_CHROMIUM";
    met_testing::Files files;
    // Mixing heights from a file, so that the chart has days of their own.
    std::string mixing = "date,morning_m,afternoon_m\n";
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 31; ++day)
            for (int year : {1980, 1981, 1986, 1988, 1989, 1990, 1994, 1996, 2001, 2003})
                if (met::isValidDate({year, month, day}))
                    mixing += fmt::format("{:04d}-{:02d}-{:02d},{},{}\n", year, month, day, 200 + 10 * month,
                                          700 + 100 * (6 - std::abs(month - 7)));
    std::ostringstream out, err;
    ASSERT_EQ(met::runMet({met_testing::dataDir + "723170TYA.CSV", "--mixing", files.write("mixing.csv", mixing),
                           "--hourly", files.path("gso.met")},
                          out, err),
              0)
        << err.str();
    const std::string page = files.path("gso.met.html");
    ASSERT_EQ(testing_support::runChromium(chromium, "--enable-logging=stderr --v=0 --dump-dom", page, files.dir(), "dom"), 0)
        << readFile(files.path("dom.err"));
    const std::string dom = readFile(files.path("dom.out"));
    ASSERT_NE(dom.find("id=\"end-of-page\""), std::string::npos) << "the page did not load whole";
    std::istringstream log(readFile(files.path("dom.err")));
    std::string line;
    while (std::getline(log, line)) EXPECT_EQ(line.find(":CONSOLE"), std::string::npos) << line;

    EXPECT_NE(dom.find("<h1>Weather from 723170TYA.CSV</h1>"), std::string::npos);
    const std::string counts = element(dom, "counts", "</table>");
    EXPECT_NE(counts.find("<th>hours read</th><td class=\"num\">8760</td>"), std::string::npos) << counts;
    EXPECT_NE(counts.find("<th>calms</th><td class=\"num\">1050</td>"), std::string::npos) << counts;
    const std::string classes = element(dom, "class-frequency", "</table>");
    EXPECT_NE(classes.find("<td>1 (A)</td><td class=\"num\">134</td><td class=\"num\">1.5 %</td>"), std::string::npos)
        << classes;
    EXPECT_NE(classes.find("<td>6 (F)</td><td class=\"num\">2207</td>"), std::string::npos) << classes;
    // Sixteen sectors of the rose, each with at least one speed class.
    EXPECT_GE(count(element(dom, "wind-rose", "</svg>"), "<path"), 16u);
    // A bar per month and per hour, of at least two classes each.
    EXPECT_GE(count(element(dom, "classes-by-month", "</svg>"), "<rect"), 12u * 2u + 7u);
    EXPECT_GE(count(element(dom, "classes-by-hour", "</svg>"), "<rect"), 24u * 2u + 7u);
    // A bar for every day of the year.
    EXPECT_GE(count(element(dom, "mixing-heights", "</svg>"), "<rect"), 365u);
}

}  // namespace
