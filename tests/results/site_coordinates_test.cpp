// The site's coordinates carried from kobu-site's site file: the outputs
// placed as with the right --crs and --origin, an explicit system or origin
// that differs from the file's refused, and a source outside its system's
// area of use (a wrong zone, easting and northing swapped) refused with the
// area named; the report's terrain from the site's elevation model, and its
// note of the grid convergence.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <filesystem>

#include <string>
#include <vector>

#include "results_fixture.hpp"
#include "tools/crs.hpp"
#include "tools/site_file.hpp"

namespace {

using namespace results_testing;

class SiteCoordinates : public ::testing::Test {
protected:
    void SetUp() override {
        deck = dir.file("site.deck");
        writeFile(deck, deckWithReceptors({{1.0, 0.0}, {0.0, 2.0}, {-1.5, -1.0}}));
        conc = dir.file("site.conc");
        writeConcentrations(conc, {{1e-6f, 2e-6f, 3e-6f}});
        // A site in zone 33N: 15.1 degrees east, 40.4 north.
        site.crsEpsg = 32633;
        site.originEasting = 512300.0;
        site.originNorthing = 4476800.0;
        site.dem = "dem.tif";
    }
    Outcome run(const std::string& out, const std::vector<std::string>& options = {}) {
        std::vector<std::string> arguments{deck, conc, "--out", dir.file(out), "--formats", "gpkg"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return runResults(arguments);
    }
    void writeSite(const std::string& path) { writeFile(path, tools::siteFileText(site)); }

    TempDir dir;
    std::string deck, conc;
    tools::SiteFile site;
};

TEST_F(SiteCoordinates, TheSiteFileBesideTheDeckPlacesTheOutputsAsTheRightOptionsDo) {
    const Outcome typed = run("typed", {"--crs", "EPSG:32633", "--origin", "512300,4476800"});
    ASSERT_EQ(typed.status, 0) << typed.err;
    writeSite(deck + ".site.json");
    const Outcome carried = run("carried");
    ASSERT_EQ(carried.status, 0) << carried.err;
    EXPECT_NE(carried.err.find("site.deck.site.json: note: the outputs in EPSG:32633"), std::string::npos)
        << carried.err;
    const auto expected = gpkgReceptorPoints(dir.file("typed/results.gpkg"));
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(expected.front(), (std::pair<double, double>{513300.0, 4476800.0}));
    EXPECT_EQ(gpkgReceptorPoints(dir.file("carried/results.gpkg")), expected);
    // The same options again agree with the file, to a hundredth of a metre.
    EXPECT_EQ(run("again", {"--crs", "EPSG:32633", "--origin", "512300.004,4476799.996"}).status, 0);
    // --site names a file anywhere.
    site.originEasting = 512400.0;
    writeSite(dir.file("elsewhere.json"));
    const Outcome named = run("named", {"--site", dir.file("elsewhere.json")});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(gpkgReceptorPoints(dir.file("named/results.gpkg")).front(), (std::pair<double, double>{513400.0, 4476800.0}));
}

TEST_F(SiteCoordinates, ASystemKnownOnlyByItsWktText) {
    site.crsEpsg.reset();
    site.crsWkt = tools::Crs::fromEpsg(32633)->name();  // not WKT at all: refused
    writeSite(deck + ".site.json");
    const Outcome unreadable = run("bad");
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_NE(unreadable.err.find("crs_wkt is not a coordinate system"), std::string::npos) << unreadable.err;
    char* wkt = nullptr;
    tools::Crs::fromEpsg(32633)->reference().exportToWkt(&wkt);
    site.crsWkt = wkt;
    CPLFree(wkt);
    writeSite(deck + ".site.json");
    const Outcome fromWkt = run("wkt");
    ASSERT_EQ(fromWkt.status, 0) << fromWkt.err;
    EXPECT_EQ(gpkgReceptorPoints(dir.file("wkt/results.gpkg")).front(), (std::pair<double, double>{513300.0, 4476800.0}));
}

TEST_F(SiteCoordinates, RefusesWhatDisagreesOrLiesOutsideTheSystem) {
    writeSite(deck + ".site.json");
    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--crs", "EPSG:32632", "--origin", "512300,4476800"},
         "--crs EPSG:32632 (WGS 84 / UTM zone 32N) differs from the site file's system, EPSG:32633"},
        {{"--crs", "EPSG:32633", "--origin", "512300.02,4476800"}, "--origin 512300.02,4476800 differs from the site "
                                                                   "file's origin 512300,4476800"},
        {{"--crs", "EPSG:32633", "--origin", "512300,4476799.98"}, "--origin 512300,4476799.98 differs"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run("out", c.options);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_NE(outcome.err.find("site.deck.site.json: error: " + c.message), std::string::npos) << outcome.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
}

TEST_F(SiteCoordinates, ASourceOutsideItsSystemsAreaOfUse) {
    // A zone's eastings and northings are valid in every other zone: a wrong
    // zone is caught against the site file (above).  What the area of use
    // catches: easting and northing swapped, and a system of somewhere else.
    const Outcome swapped = run("out", {"--crs", "EPSG:32633", "--origin", "4476800,512300"});
    EXPECT_EQ(swapped.status, 2);
    EXPECT_NE(swapped.err.find("kobu-results: error: the source at easting 4476800, northing 512300 (--origin) is at "),
              std::string::npos)
        << swapped.err;
    EXPECT_NE(swapped.err.find("outside the area of use of EPSG:32633 (WGS 84 / UTM zone 33N): Between 12°E and 18°E"),
              std::string::npos)
        << swapped.err;
    EXPECT_NE(swapped.err.find("are easting and northing the right way round?"), std::string::npos) << swapped.err;
    // The same from the site file: France's Lambert-93 for a site in Italy.
    site.crsEpsg = 2154;
    writeSite(deck + ".site.json");
    const Outcome fromFile = run("out");
    EXPECT_EQ(fromFile.status, 2);
    EXPECT_NE(fromFile.err.find("(the site file " + deck + ".site.json) is at "), std::string::npos) << fromFile.err;
    EXPECT_NE(fromFile.err.find("outside the area of use of EPSG:2154"), std::string::npos) << fromFile.err;
    EXPECT_NE(fromFile.err.find("France"), std::string::npos) << fromFile.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
}

TEST_F(SiteCoordinates, ASiteFileThatCannotBeUsed) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"{\"format\": \"kobu-site site file 1\", \"origin\": [1]}", "\"origin\" must be"},
        {"not json", "not a JSON file"},
        {tools::siteFileText({4326, "", 15.0, 40.0, "", "m", {}}), "EPSG:4326 is not a projected system"},
    };
    for (const auto& [text, message] : cases) {
        writeFile(deck + ".site.json", text);
        const Outcome outcome = run("out");
        EXPECT_EQ(outcome.status, 2) << message;
        EXPECT_NE(outcome.err.find("site.deck.site.json"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome.err;
    }
    const Outcome missing = run("out", {"--site", dir.file("none.json")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.json: cannot read the site file"), std::string::npos) << missing.err;
}

TEST_F(SiteCoordinates, ASiteWithoutASystemLeavesTheChoiceToTheOptions) {
    site.crsEpsg.reset();
    writeSite(deck + ".site.json");
    const Outcome local = run("local");
    ASSERT_EQ(local.status, 0) << local.err;
    EXPECT_NE(local.err.find("gives no coordinate system"), std::string::npos) << local.err;
    EXPECT_EQ(gpkgReceptorPoints(dir.file("local/results.gpkg")).front(), (std::pair<double, double>{1000.0, 0.0}));
    const Outcome given = run("given", {"--crs", "EPSG:32633", "--origin", "512300,4476800"});
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(gpkgReceptorPoints(dir.file("given/results.gpkg")).front(), (std::pair<double, double>{513300.0, 4476800.0}));
}

// A DEM in zone 33N around the site: a cone 300 m high on ground at 100 m,
// its top 1 km east of the source.
void writeDem(const std::string& path) {
    GDALAllRegister();
    const int cells = 120;
    GDALDatasetUniquePtr dem(
        GetGDALDriverManager()->GetDriverByName("GTiff")->Create(path.c_str(), cells, cells, 1, GDT_Float32, nullptr));
    double transform[6] = {512300.0 - 3000.0, 50.0, 0.0, 4476800.0 + 3000.0, 0.0, -50.0};
    dem->SetGeoTransform(transform);
    OGRSpatialReference zone;
    zone.importFromEPSG(32633);
    dem->SetSpatialRef(&zone);
    std::vector<float> heights;
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column) {
            const double x = transform[0] + (column + 0.5) * 50.0 - 513300.0;
            const double y = transform[3] - (row + 0.5) * 50.0 - 4476800.0;
            heights.push_back(static_cast<float>(100.0 + std::max(0.0, 300.0 - std::hypot(x, y) / 5.0)));
        }
    ASSERT_EQ(dem->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, cells, cells, heights.data(), cells, cells, GDT_Float32,
                                               0, 0, nullptr),
              CE_None);
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(SiteCoordinates, TheReportDrawsTheTerrainFromTheSitesElevationModel) {
    writeDem(dir.file("dem.tif"));
    writeSite(deck + ".site.json");
    const Outcome run = runResults({deck, conc, "--out", dir.file("out"), "--formats", "html"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string report = readFile(dir.file("out/report.html"));
    EXPECT_NE(report.find("terrain contours of the elevation model dem.tif"), std::string::npos);
    // Round heights every 50 m over the cone (its top at 395 m, the middle
    // of the cells around it).
    EXPECT_NE(report.find("5 contours of the elevation model dem.tif (the site file's), 150 m to 350 m"),
              std::string::npos);
    const std::string terrainLine = "stroke=\"#a0785a\" stroke-width=\"0.9\"";
    EXPECT_GE(count(report, terrainLine), 5u);
    // At 15.14 degrees east, 40.4 north, east of the zone's meridian: true
    // north lies 0.09 degrees anticlockwise of grid north.
    EXPECT_NE(report.find("grid convergence at the source: true north is 0.09&deg; west of grid north"),
              std::string::npos);

    // A DEM the site file names but that is not there: the terrain from the
    // deck (here none), with a note.
    std::filesystem::remove(dir.file("dem.tif"));
    const Outcome missing = runResults({deck, conc, "--out", dir.file("out"), "--formats", "html"});
    ASSERT_EQ(missing.status, 0) << missing.err;
    EXPECT_NE(missing.err.find("dem.tif: note: the site file's elevation model cannot be read: the report's terrain "
                               "from the deck"),
              std::string::npos)
        << missing.err;
    EXPECT_EQ(count(readFile(dir.file("out/report.html")), terrainLine), 0u);
}

}  // namespace
