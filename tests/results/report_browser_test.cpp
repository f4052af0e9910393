// The report in a real browser: headless Chromium loads the example's
// report, which must raise no console message (a blocked resource, a
// malformed page), hold one marker per receptor in its DOM, and print to a
// PNG that is neither blank nor cut; names that look like markup reach it
// as text.  Skipped when Chromium is missing: KOBU_CHROMIUM names it, or
// chromium (Debian package chromium) is on PATH.
#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "results_fixture.hpp"
#include "support/browser.hpp"

namespace {

using namespace results_testing;
using testing_support::domAttribute;
using testing_support::domText;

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
    const std::string png = dir.file("report.png");
    ASSERT_EQ(chromiumRun("--window-size=1280,16000 --screenshot=" + testing_support::shellQuoted(png), "shot"), 0)
        << readFile(dir.file("shot.err"));
    GDALAllRegister();
    std::unique_ptr<GDALDataset> image(GDALDataset::FromHandle(GDALOpen(png.c_str(), GA_ReadOnly)));
    ASSERT_TRUE(image) << "not a PNG GDAL can read";
    ASSERT_GE(image->GetRasterCount(), 3);
    const int width = image->GetRasterXSize(), height = image->GetRasterYSize();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    int bands[] = {1, 2, 3};
    ASSERT_EQ(image->RasterIO(GF_Read, 0, 0, width, height, rgb.data(), width, height, GDT_Byte, 3, bands, 3,
                              static_cast<GSpacing>(width) * 3, 1, nullptr),
              CE_None);
    const auto pixel = [&](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return (rgb[at] << 16) | (rgb[at + 1] << 8) | rgb[at + 2];
    };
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

}  // namespace
