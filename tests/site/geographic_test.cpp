// A DEM in longitude and latitude: projected to the UTM zone of the source
// (or to --crs) and sampled through the projection.
#include <gtest/gtest.h>

#include <ogr_spatialref.h>

#include <cmath>
#include <memory>

#include "site_fixture.hpp"
#include "tools/site_file.hpp"

namespace {

using namespace site_testing;

// Ground of 100 m west of longitude 10.10025 (a line of cell centres),
// rising 20 m per thousandth of a degree east of it.
constexpr double kink = 10.10025;
double height(double lon, double) { return 100.0 + 20000.0 * std::max(0.0, lon - kink); }

constexpr double sourceLon = 10.05;
constexpr double sourceLat = 50.075;

void writeGeographicDem(const std::string& path) {
    site::SyntheticGrid grid;
    grid.crs = "EPSG:4326";
    grid.west = 9.95;
    grid.north = 50.15;
    grid.cellWidth = 0.0005;
    grid.cellHeight = 0.0005;
    grid.columns = 500;
    grid.rows = 300;
    site::writeSyntheticDem(path, grid, height);
}

// A longitude and latitude in a projected system, metres.
site::Point projected(double lon, double lat, const char* crs) {
    OGRSpatialReference from, to;
    from.importFromEPSG(4326);
    from.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    to.SetFromUserInput(crs);
    to.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> ct(OGRCreateCoordinateTransformation(&from, &to));
    double x = lon, y = lat;
    EXPECT_TRUE(ct && ct->Transform(1, &x, &y));
    return {x, y};
}

float field(const std::string& card, std::size_t column, std::size_t width = 10) {
    return std::stof(card.substr(column - 1, width));
}

TEST(GeographicDem, ProjectedToTheUtmZoneOfTheSourceAndSampledThroughIt) {
    TempDir dir;
    writeGeographicDem(dir.file("lonlat.tif"));
    testing_support::writeFile(dir.file("receptors.csv"), "x,y,name\n10.15,50.08,ON THE SLOPE\n");
    testing_support::writeFile(dir.file("stacks.csv"), "U1,100,3,15,420,100\n");
    const std::vector<std::string> common{dir.file("lonlat.tif"), "--radius", "5", "--vertical-scale", "1",
                                          "--first", "150", "--step", "50", "--receptors", dir.file("receptors.csv"),
                                          "--stacks", dir.file("stacks.csv")};
    std::vector<std::string> arguments = common;
    arguments.push_back("--source=10.05,50.075");
    const SiteRun run = runSite(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    expectSectionsFit(run.out);
    const auto cards = testing_support::lines(run.out);

    // Longitude 10.05 lies in zone 32 (6 to 12 degrees east).
    const site::Point source = projected(sourceLon, sourceLat, "EPSG:32632");
    EXPECT_NEAR(field(cards[1], 1), source.x / 1000.0, 0.0005);
    EXPECT_NEAR(field(cards[1], 11), source.y / 1000.0, 0.0005);
    EXPECT_FLOAT_EQ(field(cards[1], 21), 100.0f);  // the ground at the source

    // The receptor: its position in the zone and the DEM's height there.
    const site::Point slope = projected(10.15, 50.08, "EPSG:32632");
    ASSERT_EQ(cards[4], "POINTS");
    EXPECT_NEAR(field(cards[5], 11), slope.x / 1000.0, 0.0005);
    EXPECT_NEAR(field(cards[5], 21), slope.y / 1000.0, 0.0005);
    EXPECT_NEAR(field(cards[5], 31), height(10.15, 50.08), 0.002);

    // Wind from the west: the ray goes east along the zone's x axis and
    // reaches contour h where the longitude is kink + (h - 100) / 20000.
    const model::Site loaded = loadSections(deckAround(run.out, scaleCard("PR002", 1.0), ""));
    // Half the smaller side of a cell at the source (0.0005 degree of
    // longitude, some 36 m), and the rounding to F7.2.
    const double tolerance = 0.0005 * 71.6 / 2.0 + 0.005 + 0.001;
    ASSERT_EQ(loaded.terrain.contourCount[26], 7.0f);
    for (int j = 1; j <= 7; ++j) {
        const double lon = kink + (150.0 + 50.0 * (j - 1) - 100.0) / 20000.0;
        const double km = (projected(lon, sourceLat, "EPSG:32632").x - source.x) / 1000.0;
        EXPECT_NEAR(loaded.terrain.contourDistance[26][static_cast<std::size_t>(j - 1)], km, tolerance) << "contour " << j;
    }
    EXPECT_GT(loaded.terrain.contourDistance[26][0], 3.5f);  // metres, not degrees
    // Wind from the east: the ray goes west, over flat ground.
    EXPECT_EQ(loaded.terrain.contourCount[8], 0.0f);

    // The source given in longitude and latitude: the same sections, and a
    // site file that names the zone and holds the source in it.
    arguments = common;
    arguments.insert(arguments.end(), {"--source-lonlat=10.05,50.075", "--out", dir.file("sections.txt")});
    ASSERT_EQ(runSite(arguments).status, 0);
    EXPECT_EQ(testing_support::readFile(dir.file("sections.txt")), run.out);
    const tools::SiteFile site = tools::readSiteFile(dir.file("sections.txt.site.json"));
    EXPECT_EQ(site.crsEpsg, 32632);
    EXPECT_NEAR(site.originEasting, source.x, 1e-6);
    EXPECT_NEAR(site.originNorthing, source.y, 1e-6);
}

TEST(GeographicDem, TheDeckInAnotherSystem) {
    TempDir dir;
    writeGeographicDem(dir.file("lonlat.tif"));
    testing_support::writeFile(dir.file("stacks.csv"), "U1,100,3,15,420,100\n");
    const SiteRun run = runSite({dir.file("lonlat.tif"), "--source=10.05,50.075", "--radius", "5", "--vertical-scale",
                                 "1", "--first", "150", "--step", "50", "--crs", "EPSG:3035", "--stacks",
                                 dir.file("stacks.csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto cards = testing_support::lines(run.out);
    const site::Point source = projected(sourceLon, sourceLat, "EPSG:3035");
    EXPECT_NEAR(field(cards[1], 1), source.x / 1000.0, 0.0005);
    EXPECT_NEAR(field(cards[1], 11), source.y / 1000.0, 0.0005);
    // The ray east in that system still meets the first contour near 3.8 km.
    const model::Site loaded = loadSections(deckAround(run.out, scaleCard("PR002", 1.0), ""));
    const double lon = kink + 50.0 / 20000.0;
    const double km = (projected(lon, sourceLat, "EPSG:32632").x - projected(sourceLon, sourceLat, "EPSG:32632").x) / 1000.0;
    EXPECT_NEAR(loaded.terrain.contourDistance[26][0], km, 0.05);
}

}  // namespace
