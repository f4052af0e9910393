// The previews: site.gpkg with its layers in the deck's coordinate system,
// and site.html, a self-contained page, rendered in a real browser, where
// names made of markup show as text.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "site_fixture.hpp"
#include "support/browser.hpp"

namespace {

using namespace site_testing;
using testing_support::domText;
using testing_support::readFile;

// A cone 300 m high, 1.2 km in radius, 2 km east of the source, on ground
// of 100 m.
double cone(double e, double n) { return 100.0 + 300.0 * std::max(0.0, 1.0 - std::hypot(e - 2000.0, n) / 1200.0); }

class Preview : public testing::Test {
protected:
    void SetUp() override {
        writeDem(dir.file("dem.tif"), cone, 20.0, 4000.0);
        run = runSite({dir.file("dem.tif"), sourceArgument(), "--radius", "3.5", "--vertical-scale", "1", "--first",
                       "150", "--step", "50", "--contours", "5", "--receptors", "rings:1,2.5:8", "--hills",
                       "--preview", dir.file("preview")});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    TempDir dir;
    SiteRun run;
};

TEST_F(Preview, TheGeoPackageHoldsTheLayersInTheDecksSystem) {
    tools::useGdal();
    GDALDatasetUniquePtr gpkg(GDALDataset::Open(dir.file("preview/site.gpkg").c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(gpkg);
    std::map<std::string, GIntBig> features;
    for (OGRLayer* layer : gpkg->GetLayers()) {
        features[layer->GetName()] = layer->GetFeatureCount();
        ASSERT_NE(layer->GetSpatialRef(), nullptr) << layer->GetName();
        EXPECT_STREQ(layer->GetSpatialRef()->GetAuthorityCode(nullptr), "32633") << layer->GetName();
    }
    EXPECT_EQ(features["source"], 1);
    EXPECT_EQ(features["rays"], 36);
    EXPECT_EQ(features["receptors"], 17);  // two rings of 8 and the summit
    EXPECT_EQ(features["dem_contours"], 5);
    // The table's distances: one point per contour reached on each ray.
    const model::Site loaded = loadSections(deckAround(run.out, scaleCard("PR002", 1.0), noteSourceCard(run.err)));
    GIntBig reached = 0;
    for (const float count : loaded.terrain.contourCount) reached += static_cast<GIntBig>(count);
    EXPECT_GT(reached, 0);
    EXPECT_EQ(features["table_distances"], reached);

    // GDAL's contour of 250 m is the cone's circle of 600 m around its peak.
    OGRLayer* contours = gpkg->GetLayerByName("dem_contours");
    contours->SetAttributeFilter("contour = 3");
    OGRFeatureUniquePtr feature(contours->GetNextFeature());
    ASSERT_TRUE(feature);
    EXPECT_DOUBLE_EQ(feature->GetFieldAsDouble("height"), 250.0);
    int vertices = 0;
    for (const OGRLineString* line : *feature->GetGeometryRef()->toMultiLineString())
        for (const OGRPoint& p : *line) {
            ++vertices;
            EXPECT_NEAR(std::hypot(p.getX() - sourceX - 2000.0, p.getY() - sourceY), 600.0, 5.0);
        }
    EXPECT_GT(vertices, 50);
    // The summit receptor.
    OGRLayer* receptors = gpkg->GetLayerByName("receptors");
    receptors->SetAttributeFilter("hill = 1");
    OGRFeatureUniquePtr hill(receptors->GetNextFeature());
    ASSERT_TRUE(hill);
    EXPECT_STREQ(hill->GetFieldAsString("name"), "HILL1");

    // Each receptor where its card puts it, and its height as the card
    // gives it: no 32-bit noise (997.406005859375 for 997.406).
    receptors->SetAttributeFilter(nullptr);
    receptors->ResetReading();
    const std::size_t first = run.out.find("POINTS");
    std::istringstream cards(run.out.substr(run.out.find('\n', first) + 1));
    for (OGRFeatureUniquePtr r(receptors->GetNextFeature()); r; r.reset(receptors->GetNextFeature())) {
        std::string card;
        std::getline(cards, card);
        SCOPED_TRACE(card);
        const OGRPoint* at = r->GetGeometryRef()->toPoint();
        EXPECT_EQ(at->getX(), std::stod(card.substr(10, 10)) * 1000.0);
        EXPECT_EQ(at->getY(), std::stod(card.substr(20, 10)) * 1000.0);
        EXPECT_EQ(r->GetFieldAsDouble("height"), std::stod(card.substr(30, 10)));
    }
}

TEST_F(Preview, ThePageIsSelfContained) {
    const std::string page = readFile(dir.file("preview/site.html"));
    ASSERT_FALSE(page.empty());
    for (const char* foreign : {"<script", "http:", "https:", "src=", "<link", "@import"})
        EXPECT_EQ(page.find(foreign), std::string::npos) << foreign;
    for (std::size_t at = page.find("url("); at != std::string::npos; at = page.find("url(", at + 1))
        EXPECT_EQ(page.substr(at, 5), "url(#");  // references within the page only
    EXPECT_NE(page.find("<svg"), std::string::npos);
    EXPECT_NE(page.find("class=\"north\""), std::string::npos);
    EXPECT_NE(page.find("class=\"scale\""), std::string::npos);
    EXPECT_NE(page.find("Contours (m)"), std::string::npos);
    EXPECT_NE(page.find("distances in km from the source"), std::string::npos);
    // The five DEM contours, the 36 rows of the table.
    std::size_t dem = 0;
    for (std::size_t at = page.find("<path class=\"dem\""); at != std::string::npos; at = page.find("<path class=\"dem\"", at + 1)) ++dem;
    EXPECT_EQ(dem, 5u);
    const auto table = page.find("<table class=\"distances\">");
    const std::string distances = page.substr(table, page.find("</table>", table) - table);
    std::size_t rows = 0;
    for (std::size_t at = distances.find("<tr>"); at != std::string::npos; at = distances.find("<tr>", at + 1)) ++rows;
    EXPECT_EQ(rows, 1u + 36u);
}

TEST_F(Preview, ThePageRendersInABrowser) {
    const std::string chromium = testing_support::findChromium();
    if (chromium.empty()) GTEST_SKIP() << "no chromium on this machine: the page is not rendered";
    const std::string png = dir.file("page.png");
    ASSERT_EQ(testing_support::runChromium(chromium,
                                           "--screenshot=" + testing_support::shellQuoted(png) + " --window-size=1200,1000",
                                           dir.file("preview/site.html"), dir, "shot"),
              0)
        << readFile(dir.file("shot.err"));
    if (const char* keep = std::getenv("KOBU_KEEP_SCREENSHOT")) std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
    tools::useGdal();
    GDALDatasetUniquePtr image(GDALDataset::Open(png.c_str(), GDAL_OF_RASTER));
    ASSERT_TRUE(image) << "no screenshot: " << readFile(dir.file("shot.err"));
    ASSERT_GE(image->GetRasterCount(), 3);
    const int width = image->GetRasterXSize();
    const int height = image->GetRasterYSize();
    std::array<std::vector<std::uint8_t>, 3> rgb;
    for (int b = 0; b < 3; ++b) {
        rgb[static_cast<std::size_t>(b)].resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        ASSERT_EQ(image->GetRasterBand(b + 1)->RasterIO(GF_Read, 0, 0, width, height, rgb[static_cast<std::size_t>(b)].data(),
                                                        width, height, GDT_Byte, 0, 0),
                  CE_None);
    }
    // Pixels of a colour, within a few levels.
    const auto count = [&rgb](int r, int g, int b) {
        std::size_t n = 0;
        for (std::size_t k = 0; k < rgb[0].size(); ++k)
            if (std::abs(rgb[0][k] - r) < 12 && std::abs(rgb[1][k] - g) < 12 && std::abs(rgb[2][k] - b) < 12) ++n;
        return n;
    };
    EXPECT_LT(count(255, 255, 255), rgb[0].size() * 9 / 10) << "the page is blank";
    EXPECT_GT(count(0xf4, 0xf1, 0xea), 100000u) << "no map disc";
    EXPECT_GT(count(0xd0, 0x00, 0x00), 30u) << "no source";
    EXPECT_GT(count(0x2c, 0x3e, 0x9e), 200u) << "no lines of the first contour";
    EXPECT_GT(count(0xa5, 0x00, 0x26), 30u) << "no lines of the last contour";
}

// The numbers around the map's circle are bearings from the source, as on a
// compass: 90 degrees to the east, where the ray of wind direction 270
// ends; the legend says what they are.
TEST_F(Preview, TheCircleIsLabelledWithBearings) {
    const std::string chromium = testing_support::findChromium();
    if (chromium.empty()) GTEST_SKIP() << "no chromium on this machine: the page is not rendered";
    const testing_support::LoadedPage page = testing_support::loadPage(chromium, dir.file("preview/site.html"), dir);
    ASSERT_EQ(page.status, 0) << page.log;
    std::map<std::string, std::pair<double, double>> labels;
    const std::string mark = "<text class=\"ray-label\" x=\"";
    for (std::size_t at = page.dom.find(mark); at != std::string::npos; at = page.dom.find(mark, at + 1)) {
        // x="X" y="Y">TEXT</text>
        const std::size_t x = at + mark.size();
        const std::size_t y = page.dom.find("y=\"", x) + 3;
        const std::size_t text = page.dom.find('>', y) + 1;
        labels[page.dom.substr(text, page.dom.find('<', text) - text)] = {std::stod(page.dom.substr(x)),
                                                                          std::stod(page.dom.substr(y))};
    }
    ASSERT_EQ(labels.size(), 36u) << page.dom.substr(0, 2000);
    // The map's centre is at 430, 430 and its circle 390 pixels in radius;
    // the labels stand 4.5 % beyond it (and 4 pixels lower, for the text's
    // height).
    const auto expectAt = [&labels](const std::string& text, double east, double south) {
        SCOPED_TRACE(text);
        ASSERT_EQ(labels.count(text), 1u);
        EXPECT_NEAR(labels[text].first, 430.0 + 407.55 * east, 0.1);
        EXPECT_NEAR(labels[text].second, 434.0 + 407.55 * south, 0.1);
    };
    expectAt("0\u00b0", 0.0, -1.0);
    expectAt("90\u00b0", 1.0, 0.0);
    expectAt("180\u00b0", 0.0, 1.0);
    expectAt("270\u00b0", -1.0, 0.0);
    EXPECT_NE(page.dom.find("around the circle: bearings from the"), std::string::npos);
    EXPECT_NE(page.dom.find("<title>the downwind ray of wind direction 270, towards bearing 90</title>"),
              std::string::npos);
}

// A DEM of cells longer one way than the other, far from its system's
// origin: the rays are sampled every half of the shorter side, whichever
// side it is, as the page says.
TEST(PreviewRays, AreSampledByHalfTheShorterSideOfTheCells) {
    TempDir dir;
    for (const auto& [width, height] : {std::pair{20.0, 40.0}, std::pair{40.0, 20.0}}) {
        SCOPED_TRACE(std::to_string(width) + " by " + std::to_string(height));
        site::SyntheticGrid grid;
        grid.crs = "EPSG:32633";
        grid.west = sourceX - 4000.0;
        grid.north = sourceY + 4000.0;
        grid.cellWidth = width;
        grid.cellHeight = height;
        grid.columns = static_cast<int>(8000.0 / width);
        grid.rows = static_cast<int>(8000.0 / height);
        site::writeSyntheticDem(dir.file("dem.tif"), grid,
                                [](double x, double y) { return cone(x - sourceX, y - sourceY); });
        const SiteRun run = runSite({dir.file("dem.tif"), sourceArgument(), "--radius", "3.5", "--vertical-scale", "1",
                                     "--preview", dir.file("preview")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(readFile(dir.file("preview/site.html"))
                      .find("<dt>Rays</dt><dd>36, to 3.5 km, sampled every 10.0 m (half the DEM's cell of 20.0 m or "
                            "less)</dd>"),
                  std::string::npos);
    }
}

// A receptor's name, a stack's code and the elevation model's file name,
// all made of markup, reach the page as text that equals them exactly: no
// element comes from them, and none is escaped twice.  (The page shows no
// stack codes; the code must only not disturb it.)
TEST(MarkupInNames, ReachesThePreviewAsTextOnly) {
    const std::string chromium = testing_support::findChromium();
    if (chromium.empty()) GTEST_SKIP() << "no chromium on this machine: the page is not rendered";
    const std::string name = "<script>x</script>&\"<b>";
    // A file's name holds no "/"; "&amp;" in it must stay as typed.
    const std::string stem = "<script>x&\"<b>'<&\">&amp;";
    TempDir dir;
    const std::string dem = dir.file(stem + ".tif");
    writeDem(dem, cone, 20.0, 4000.0);
    testing_support::writeFile(dir.file("receptors.csv"), "x,y,name\n501000,5000000," + name + "\n");
    testing_support::writeFile(dir.file("stacks.csv"), "<&\">,100,3,15,420,100\n");
    const SiteRun run = runSite({dem, sourceArgument(), "--radius", "3.5", "--receptors", dir.file("receptors.csv"),
                                 "--stacks", dir.file("stacks.csv"), "--preview", dir.file("preview")});
    ASSERT_EQ(run.status, 0) << run.err;
    const testing_support::LoadedPage page = testing_support::loadPage(chromium, dir.file("preview/site.html"), dir);
    ASSERT_EQ(page.status, 0) << page.log;
    const std::string& dom = page.dom;
    ASSERT_NE(dom.find("<table class=\"receptors\">"), std::string::npos) << "the page did not load whole";
    EXPECT_TRUE(page.console.empty()) << page.log;
    testing_support::expectNoMarkupFromNames(dom);
    // The receptor on the map and in the table of receptors.
    EXPECT_NE(dom.find("<title>1 " + domText(name) + ": "), std::string::npos);
    EXPECT_NE(dom.find("<td class=\"name\">" + domText(name) + "</td>"), std::string::npos);
    // The elevation model's name in the title and the heading, its path in
    // the summary.
    EXPECT_NE(dom.find("<title>kobu-site: " + domText(stem + ".tif") + "</title>"), std::string::npos);
    EXPECT_NE(dom.find("<h1>The site from " + domText(stem + ".tif") + ": "), std::string::npos);
    EXPECT_NE(dom.find("<dd>" + domText(dem) + "</dd>"), std::string::npos);
}

}  // namespace
