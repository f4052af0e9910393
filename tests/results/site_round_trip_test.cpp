// kobu-site's site file read back by kobu-results: the site made from a DEM,
// run by the model, and its results placed by the site file alone exactly
// as by the right --crs and --origin, its report's terrain from the DEM; a
// wrong zone given with it, and a source its system's area does not hold,
// refused.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "results_fixture.hpp"
#include "site/site_fixture.hpp"
#include "tools/site_file.hpp"

namespace {

using namespace results_testing;

TEST(SiteRoundTrip, KobuSitesSiteFilePlacesTheResultsAsTheRightCrsAndOriginDo) {
    TempDir dir;
    // A hill 2 km north-east of the source, in zone 33N.
    site_testing::writeDem(dir.file("dem.tif"), [](double e, double n) {
        return 300.0 + 250.0 * std::max(0.0, 1.0 - std::hypot(e - 1400.0, n - 1400.0) / 1500.0);
    });
    const std::string examples = std::string(KOBU_SOURCE_DIR) + "/examples/dem-site/";
    const site_testing::SiteRun site =
        site_testing::runSite({dir.file("dem.tif"), site_testing::sourceArgument(500000.4, 4999999.7), "--radius",
                               "3", "--stacks", examples + "stacks.csv", "--receptors", "rings:1,2:8", "--hills",
                               "--out", dir.file("sections.txt")});
    ASSERT_EQ(site.status, 0) << site.err;
    const std::string siteFile = dir.file("sections.txt.site.json");
    ASSERT_TRUE(std::filesystem::exists(siteFile));
    const tools::SiteFile written = tools::readSiteFile(siteFile);
    ASSERT_EQ(written.crsEpsg, 32633);

    const std::string deck = dir.file("site.deck");
    writeFile(deck, readFile(examples + "head.deck") + readFile(dir.file("sections.txt")) + readFile(examples + "tail.deck"));
    writeFile(dir.file("site.met"), twoDaysOfWeather());
    const auto model = testing_support::runWithDeck(model::runModel, readFile(deck),
                                                    {dir.file("site.met"), dir.file("site.conc")});
    ASSERT_EQ(model.status, 0) << model.output;
    const auto run = [&](const std::string& out, const std::vector<std::string>& options) {
        std::vector<std::string> arguments{deck, dir.file("site.conc"), dir.file("site.met"), "--out", dir.file(out),
                                           "--formats", "gpkg"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return runResults(arguments);
    };

    char origin[96];
    std::snprintf(origin, sizeof origin, "%.17g,%.17g", written.originEasting, written.originNorthing);
    const Outcome typed = run("typed", {"--crs", "EPSG:32633", "--origin", origin});
    ASSERT_EQ(typed.status, 0) << typed.err;
    const Outcome carried = run("carried", {"--site", siteFile});
    ASSERT_EQ(carried.status, 0) << carried.err;
    const auto expected = gpkgReceptorPoints(dir.file("typed/results.gpkg"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(gpkgReceptorPoints(dir.file("carried/results.gpkg")), expected);
    // The first ring's first receptor 1 km from the source, where the site is.
    EXPECT_NEAR(std::hypot(expected.front().first - 500000.4, expected.front().second - 4999999.7), 1000.0, 1.0);
    // Beside the deck, it needs no --site.
    std::filesystem::copy_file(siteFile, deck + ".site.json");
    const Outcome beside = run("beside", {});
    ASSERT_EQ(beside.status, 0) << beside.err;
    EXPECT_EQ(gpkgReceptorPoints(dir.file("beside/results.gpkg")), expected);
    // And its report draws the terrain from the site file's DEM.
    const Outcome page = runResults({deck, dir.file("site.conc"), dir.file("site.met"), "--out", dir.file("page"),
                                     "--formats", "html"});
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_NE(readFile(dir.file("page/report.html")).find("terrain contours of the elevation model dem.tif"),
              std::string::npos);

    // The zone one off: refused against the site file.
    const Outcome zone = run("zone", {"--crs", "EPSG:32632", "--origin", origin});
    EXPECT_EQ(zone.status, 2);
    EXPECT_NE(zone.err.find("differs from the site file's system, EPSG:32633"), std::string::npos) << zone.err;
    // Easting and northing swapped in the site file: outside the zone's area.
    tools::SiteFile swapped = written;
    std::swap(swapped.originEasting, swapped.originNorthing);
    writeFile(deck + ".site.json", tools::siteFileText(swapped));
    const Outcome outside = run("outside", {});
    EXPECT_EQ(outside.status, 2);
    EXPECT_NE(outside.err.find("outside the area of use of EPSG:32633 (WGS 84 / UTM zone 33N): Between 12°E and 18°E"),
              std::string::npos)
        << outside.err;
}

}  // namespace
