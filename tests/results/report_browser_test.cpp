// The report in a real browser: headless Chromium loads the example's
// report, which must raise no console message (a blocked resource, a
// malformed page), hold one marker per receptor in its DOM, and print to a
// PNG that is neither blank nor cut; names that look like markup reach it
// as text.  Skipped when Chromium is missing: KOBU_CHROMIUM names it, or
// chromium (Debian package chromium) is on PATH.
#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "results_fixture.hpp"
#include "support/browser.hpp"
#include "support/colour.hpp"

namespace {

using namespace results_testing;
using testing_support::domAttribute;
using testing_support::domText;
using testing_support::lightness;

class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        chromium = testing_support::findChromium();
        if (chromium.empty())
            GTEST_SKIP() << "Chromium not found: install the Debian package chromium or set KOBU_CHROMIUM";
        report = exampleReport(dir);
        page = report.folder + "/report.html";
    }
    // Runs Chromium headless on the report with `options`; its standard
    // output and error go to files of the test's folder.
    int chromiumRun(const std::string& options, const std::string& name) {
        return testing_support::runChromium(chromium, options, page, dir, name);
    }
    // The page printed to a PNG, read back with GDAL; empty (width 0) after
    // a failure, which is reported.
    struct Image {
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        int pixel(int x, int y) const {
            const std::size_t at =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
            return (rgb[at] << 16) | (rgb[at + 1] << 8) | rgb[at + 2];
        }
    };
    Image screenshot() {
        Image image;
        const std::string png = dir.file("report.png");
        if (chromiumRun("--window-size=1280,16000 --screenshot=" + testing_support::shellQuoted(png), "shot") != 0) {
            ADD_FAILURE() << readFile(dir.file("shot.err"));
            return image;
        }
        GDALAllRegister();
        std::unique_ptr<GDALDataset> file(GDALDataset::FromHandle(GDALOpen(png.c_str(), GA_ReadOnly)));
        if (!file || file->GetRasterCount() < 3) {
            ADD_FAILURE() << "not a PNG GDAL can read";
            return image;
        }
        const int width = file->GetRasterXSize(), height = file->GetRasterYSize();
        image.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        int bands[] = {1, 2, 3};
        if (file->RasterIO(GF_Read, 0, 0, width, height, image.rgb.data(), width, height, GDT_Byte, 3, bands, 3,
                           static_cast<GSpacing>(width) * 3, 1, nullptr) != CE_None) {
            ADD_FAILURE() << "the PNG cannot be read";
            return image;
        }
        image.width = width;
        image.height = height;
        return image;
    }
    TempDir dir;
    std::string chromium;
    ExampleReport report;
    std::string page;
};

TEST_F(Browser, LoadsWithoutErrorsAndHoldsOneMarkerPerReceptor) {
    const testing_support::LoadedPage loaded = testing_support::loadPage(chromium, page, dir);
    ASSERT_EQ(loaded.status, 0) << loaded.log;
    const std::string& dom = loaded.dom;
    ASSERT_NE(dom.find("id=\"end-of-report\""), std::string::npos) << "the page did not load whole";
    // Every console message (a resource the page's policy blocked, a fault
    // of the page) is a failure.
    EXPECT_TRUE(loaded.console.empty()) << loaded.log;
    std::size_t markers = 0;
    const std::string marker = "class=\"receptor\"";
    for (std::size_t at = dom.find(marker); at != std::string::npos; at = dom.find(marker, at + 1)) ++markers;
    EXPECT_EQ(markers, static_cast<std::size_t>(report.receptors));
}

TEST_F(Browser, PrintsToAnImageThatIsNeitherBlankNorCut) {
    const Image image = screenshot();
    ASSERT_GT(image.width, 0);
    const int width = image.width, height = image.height;
    const auto pixel = [&image](int x, int y) { return image.pixel(x, y); };
    // The page's last element, a bar of its own colour (#0b6e4f), lies
    // within the image, and below it the page has ended: the last row is all
    // background.
    const int endColour = 0x0b6e4f;
    int lastEndRow = -1;
    for (int y = 0; y < height; ++y) {
        int n = 0;
        for (int x = 0; x < width; x += 4) n += pixel(x, y) == endColour ? 1 : 0;
        if (n > width / 8) lastEndRow = y;
    }
    ASSERT_GE(lastEndRow, 0) << "the end of the report is not in the image: the page is cut";
    const int background = pixel(0, height - 1);
    for (int x = 0; x < width; ++x) ASSERT_EQ(pixel(x, height - 1), background) << "the last row is not empty";
    EXPECT_LT(lastEndRow, height - 10);
    // Not blank: the maps and charts give many colours, and the first screen
    // is mostly not background.
    std::set<int> colours;
    std::size_t drawn = 0, sampled = 0;
    for (int y = 0; y < std::min(height, 1400); y += 3) {
        for (int x = 0; x < width; x += 3) {
            const int c = pixel(x, y);
            colours.insert(c);
            ++sampled;
            drawn += c != background && c != 0xffffff ? 1 : 0;
        }
    }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_GT(drawn, sampled / 10);
}

// Each map's title over its legend, as the browser sets it, ends within the
// drawing, the longest ("4th highest daily maximum 1-hour") too: measured
// by a script in a copy of the page (the report itself runs none).
TEST_F(Browser, EachLegendsTitleFitsTheMap) {
    std::string html = report.html;
    const std::size_t policy = html.find("<meta http-equiv=\"Content-Security-Policy\"");
    ASSERT_NE(policy, std::string::npos);
    html.erase(policy, html.find('>', policy) + 1 - policy);
    const std::string script = R"(<script>
const out = [];
for (const svg of document.querySelectorAll('svg[role="img"]')) {
  const title = svg.querySelector('text[x="770"][y="30"]');
  if (!title) continue;
  const box = title.getBBox();
  out.push(title.textContent + '|' + (box.x + box.width <= svg.viewBox.baseVal.width ? 'fits' : 'cut'));
}
document.body.setAttribute('data-legend-titles', out.join(';'));
</script>)";
    html.insert(html.rfind("</body>"), script);
    const std::string copy = dir.file("measured.html");
    writeFile(copy, html);
    const testing_support::LoadedPage loaded = testing_support::loadPage(chromium, copy, dir);
    ASSERT_EQ(loaded.status, 0) << loaded.log;
    const std::size_t at = loaded.dom.find("data-legend-titles=\"");
    ASSERT_NE(at, std::string::npos) << loaded.log;
    const std::string titles = loaded.dom.substr(at + 20, loaded.dom.find('"', at + 20) - at - 20);
    std::size_t maps = 0, longest = 0;
    std::istringstream each(titles);
    for (std::string title; std::getline(each, title, ';');) {
        ++maps;
        const std::string text = title.substr(0, title.rfind('|'));
        longest = std::max(longest, text.size());
        EXPECT_EQ(title.substr(title.rfind('|') + 1), "fits") << text;
    }
    EXPECT_GE(maps, 5u);
    EXPECT_GT(longest, 28u);  // a title set smaller is among them
}

// The areas between the site map's isopleths as the browser draws them: the
// colour of each class's swatch in the legend, highest first, is on the
// screen as it is (the areas are opaque), and each is lighter than the one
// above it by a step the eye tells apart, the two darkest too.
TEST_F(Browser, TheMapsAreasStepInLightness) {
    const std::size_t map = report.html.find("id=\"site-map\"");
    ASSERT_NE(map, std::string::npos);
    const std::string svg = report.html.substr(map, report.html.find("</svg>", map) - map);
    std::vector<int> swatches;
    const std::string swatch = "width=\"22\" height=\"14\" fill=\"#";
    for (std::size_t at = svg.find(swatch); at != std::string::npos; at = svg.find(swatch, at + 1))
        swatches.push_back(std::stoi(svg.substr(at + swatch.size(), 6), nullptr, 16));
    ASSERT_GE(swatches.size(), 5u) << "the site map has no areas between its isopleths";
    swatches.pop_back();  // the class below the lowest level: the map's ground
    const Image image = screenshot();
    ASSERT_GT(image.width, 0);
    std::map<int, std::size_t> pixels;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) ++pixels[image.pixel(x, y)];
    for (std::size_t k = 0; k < swatches.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(pixels[swatches[k]], 150u) << "the colour of the area is not on the screen as the page gives it";
        if (k > 0) {
            EXPECT_GE(lightness(swatches[k]) - lightness(swatches[k - 1]), 6.0);
        }
    }
}

// The example's deck with every receptor named `name` (columns 41-72) and
// its first stack coded `code` (columns 1-4).
std::string renamedDeck(const std::string& deck, const std::string& name, const std::string& code) {
    std::istringstream in(deck);
    std::string out, card, section;
    bool firstStack = false;
    while (std::getline(in, card)) {
        if (card == "STACKS" || card == "POINTS" || card == "9999") {
            section = card == "9999" ? "" : card;
            firstStack = false;
        } else if (section == "STACKS" && !firstStack && card.substr(0, 4) != "    ") {
            card.replace(0, 4, code);
            firstStack = true;
        } else if (section == "POINTS") {
            card.resize(72, ' ');
            card.replace(40, 32, name + std::string(32 - name.size(), ' '));
        }
        out += card + "\n";
    }
    return out;
}

// A receptor's name, a stack's code and the names of the three files, all
// made of markup, reach the page as text (and attribute values) that equal
// them exactly: no element or attribute comes from them, and none is
// escaped twice.
TEST(MarkupInNames, ReachesTheReportAsTextOnly) {
    const std::string chromium = testing_support::findChromium();
    if (chromium.empty()) GTEST_SKIP() << "Chromium not found: install the Debian package chromium or set KOBU_CHROMIUM";
    const std::string name = "<script>x</script>&\"<b>";
    const std::string code = "<&\">";
    // A file's name holds no "/"; "&amp;" in it must stay as typed.
    const std::string stem = "<script>x&\"<b>'<&\">&amp;";
    TempDir dir;
    const std::string deck = dir.file(stem + ".deck"), met = dir.file(stem + ".met"), conc = dir.file(stem + ".conc");
    const std::string deckText = renamedDeck(readFile(std::string(KOBU_SOURCE_DIR) + "/examples/kobu.deck"), name, code);
    writeFile(deck, deckText);
    writeFile(met, twoDaysOfWeather());
    const auto model = testing_support::runWithDeck(model::runModel, deckText, {met, conc});
    ASSERT_EQ(model.status, 0) << model.output;
    const Outcome run = runResults({deck, conc, met, "--out", dir.file("report"), "--formats", "html"});
    ASSERT_EQ(run.status, 0) << run.err;

    const testing_support::LoadedPage page = testing_support::loadPage(chromium, dir.file("report/report.html"), dir);
    ASSERT_EQ(page.status, 0) << page.log;
    const std::string& dom = page.dom;
    ASSERT_NE(dom.find("id=\"end-of-report\""), std::string::npos) << "the page did not load whole";
    EXPECT_TRUE(page.console.empty()) << page.log;
    testing_support::expectNoMarkupFromNames(dom);
    // The receptors' markers all there.
    std::size_t markers = 0;
    for (std::size_t at = dom.find("<circle class=\"receptor\""); at != std::string::npos;
         at = dom.find("<circle class=\"receptor\"", at + 1))
        ++markers;
    EXPECT_EQ(markers, 117u);

    // The receptor's name in the site map's marker, a text.
    EXPECT_NE(dom.find("<title>R1 " + domText(name) + ": "), std::string::npos);
    // The receptor with the highest value names the time series chart, an
    // attribute.
    const std::string label = "aria-label=\"Time series at R";
    const std::size_t at = dom.find(label);
    ASSERT_NE(at, std::string::npos);
    const std::string value = dom.substr(at + label.size(), dom.find('"', at + label.size()) - at - label.size());
    EXPECT_EQ(value.substr(value.find(' ') + 1), domAttribute(name));
    // The stack's code in the table of stacks.
    EXPECT_NE(dom.find("<tr><td>1</td><td>" + domText(code) + "</td>"), std::string::npos);
    // The files' names in the page's title and under its heading.
    EXPECT_NE(dom.find("\u2014 " + domText(stem + ".deck") + "</title>"), std::string::npos);
    EXPECT_NE(dom.find("Input deck " + domText(stem + ".deck") + " \u00b7 concentration file " +
                       domText(stem + ".conc") + " \u00b7 hourly meteorological file " + domText(stem + ".met") +
                       "</p>"),
              std::string::npos);
}

// The report over several runs, with the forms' maps and the groups'
// parts: it loads without a console message, with a map of each form (its
// receptors' markers) and a bar of the groups' parts of each form.
TEST(SeveralRuns, TheReportOverTheRunsLoadsWithItsMapsAndBars) {
    const std::string chromium = testing_support::findChromium();
    if (chromium.empty()) GTEST_SKIP() << "Chromium not found: install the Debian package chromium or set KOBU_CHROMIUM";
    TempDir dir;
    const std::string deck = std::string(KOBU_SOURCE_DIR) + "/examples/kobu.deck";
    std::vector<std::string> arguments{deck};
    for (const std::string year : {"88", "89"}) {
        std::string met = twoDaysOfWeather();
        for (std::size_t at = 0; at < met.size(); at = met.find('\n', at) + 1) met.replace(at, 2, year);
        writeFile(dir.file(year + ".met"), met);
        const auto model = testing_support::runWithDeck(model::runModel, readFile(deck),
                                                        {dir.file(year + ".met"), dir.file(year + ".conc")});
        ASSERT_EQ(model.status, 0) << model.output;
        arguments.insert(arguments.end(), {"--run", dir.file(year + ".conc") + "," + dir.file(year + ".met")});
    }
    arguments.insert(arguments.end(), {"--out", dir.file("out"), "--form", "h2dm1h,annual", "--groups",
                                       "UNITS=U1,U2", "--background", "5", "--formats", "html"});
    const Outcome run = runResults(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const testing_support::LoadedPage page = testing_support::loadPage(chromium, dir.file("out/report.html"), dir);
    ASSERT_EQ(page.status, 0) << page.log;
    const std::string& dom = page.dom;
    ASSERT_NE(dom.find("id=\"end-of-report\""), std::string::npos) << "the page did not load whole";
    EXPECT_TRUE(page.console.empty()) << page.log;
    std::size_t markers = 0;
    for (std::size_t at = dom.find("class=\"receptor-dot\""); at != std::string::npos;
         at = dom.find("class=\"receptor-dot\"", at + 1))
        ++markers;
    EXPECT_EQ(markers, 2u * 117u);
    std::size_t bars = 0;
    for (std::size_t at = dom.find("class=\"contribution-bar\""); at != std::string::npos;
         at = dom.find("class=\"contribution-bar\"", at + 1))
        ++bars;
    EXPECT_EQ(bars, 2u);
    for (const char* id : {"id=\"forms\"", "id=\"years\"", "id=\"contributions\"", "id=\"map-h2dm1h\""})
        EXPECT_NE(dom.find(id), std::string::npos) << id;
}

}  // namespace
