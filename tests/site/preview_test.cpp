// The previews: site.gpkg with its layers in the deck's coordinate system,
// and site.html, a self-contained page, rendered in a real browser.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "site_fixture.hpp"

namespace {

using namespace site_testing;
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

std::string browser() {
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const std::string probe = std::string("command -v ") + name + " > /dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return name;
    }
    return {};
}

TEST_F(Preview, ThePageRendersInABrowser) {
    const std::string chromium = browser();
    if (chromium.empty()) GTEST_SKIP() << "no chromium on this machine: the page is not rendered";
    const std::string png = dir.file("page.png");
    const std::string command = "timeout 120 " + chromium +
                                " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                                " --disable-component-update --disable-sync --user-data-dir=" + dir.file("profile") +
                                (geteuid() == 0 ? " --no-sandbox" : "") + " --screenshot=" + png +
                                " --window-size=1200,1000 file://" + dir.file("preview/site.html") + " > " +
                                dir.file("chromium.log") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir.file("chromium.log"));
    if (const char* keep = std::getenv("KOBU_KEEP_SCREENSHOT")) std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
    tools::useGdal();
    GDALDatasetUniquePtr image(GDALDataset::Open(png.c_str(), GDAL_OF_RASTER));
    ASSERT_TRUE(image) << "no screenshot: " << readFile(dir.file("chromium.log"));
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

}  // namespace
