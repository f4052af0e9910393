// kobu-site's command line: its errors (status 2, one message on standard
// error), its warnings, and the receptors and stacks it is given.
#include <gtest/gtest.h>

#include <gdal_priv.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "site_fixture.hpp"
#include "tools/text.hpp"

namespace {

using namespace site_testing;

// 100 m of ground rising 0.1 m per metre east of 1 km: 300 m at 3 km.
double slope(double e, double) { return 100.0 + 0.1 * std::max(0.0, e - 1000.0); }

// Each test runs kobu-site through runSite and checks its status, standard output and standard
// error. Where cards are expected, loadSections reads them back, so the assertions concern what
// the model takes from them and not just their text. GoogleTest builds a new fixture per test, so
// every test starts with its own directory and dem.tif, and may add rasters and CSV files there
// without touching another test. Elevations are given as functions of metres east and north of the
// source at (500000, 5000000), while the CSV files hold full coordinates.
class CommandLine : public testing::Test {
protected:
    // Cells of 50 m reach 6 km from the source on each side. Several cases rest on these two
    // numbers: a radius of 5 km fits inside, while 6.5 km, a source moved 7 km east and a ring at
    // 8 km do not.
    void SetUp() override { writeDem(dir.file("dem.tif"), slope, 50.0, 6000.0); }
    std::string dem() const { return dir.file("dem.tif"); }
    TempDir dir;
};

TEST_F(CommandLine, InputErrorsEndWithStatusTwoAndOneMessage) {
    testing_support::writeFile(dir.file("not-a-dem.tif"), "just text\n");
    testing_support::writeFile(dir.file("bad.csv"), "x,y,name\n500100,5000100,FIRST\n500200,north,SECOND\n");
    testing_support::writeFile(dir.file("stacks.csv"), "name,height,diameter,velocity,temperature,rate\nSTACK1,1,2,3,4,5\n");
    // Names the model would read with a warning: a multi-byte character, a tab.
    testing_support::writeFile(dir.file("umlaut.csv"), "x,y,name\n500100,5000100,Z\xc3\xbcrich\n");
    testing_support::writeFile(dir.file("tab.csv"), "name,height,diameter,velocity,temperature,rate\nS\t1,1,2,3,4,5\n");
    writeDem(dir.file("flat.tif"), [](double, double) { return 100.0; }, 50.0, 6000.0);
    const std::string source = sourceArgument();
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        // GDAL's reason after kobu-site's words.
        {{dir.file("missing.tif"), source},
         "missing.tif: error: cannot read the elevation model: " + dir.file("missing.tif") +
             ": No such file or directory\n"},
        {{dir.file("not-a-dem.tif"), source}, "not-a-dem.tif: error: cannot read the elevation model"},
        {{dem(), sourceArgument(sourceX + 7000.0, sourceY)},
         "error: the source (--source 507000, 5000000, in the elevation model's coordinate system, WGS 84 / UTM zone "
         "33N (EPSG:32633)) lies outside the elevation model, which covers x 494000 to 506000 and y 4994000 to "
         "5006000"},
        {{dem(), "--source-lonlat=16,45"},
         "error: the source (--source-lonlat 16, 45, longitude and latitude on WGS 84, at 578815."},
        {{dem(), source, "--radius", "6.5"}, "error: the radius of 6.50 km reaches beyond the elevation model, which "
                                             "ends 6.00 km along the ray of wind direction 90"},
        {{dem()}, "error: give the stack location"},
        {{dem(), source, "--source-lonlat", "15,45"}, "excludes --source-lonlat"},
        {{dem(), source, "--first", "110"}, "--first requires --step"},
        {{dem(), source, "--contours", "21"}, "error: --contours must lie between 1 and 20"},
        {{dem(), source, "--radius", "0"}, "error: --radius must be above 0"},
        {{dem(), source, "--receptors", "rings:1,2"}, "error: --receptors \"rings:1,2\": write rings:R1,R2,...:N"},
        {{dem(), source, "--receptors", "rings:1,2:0"}, "the number of bearings must be a whole number from 1 to 360"},
        {{dem(), source, "--receptors", "grid:0:5"}, "the grid spacing must be a number of km above 0"},
        {{dem(), source, "--radius", "5", "--receptors", "rings:1,2,3,4,5,6,7,8:36", "--receptors", "rings:0.5:72",
          "--receptors", "rings:1.5:72"},
         "error: the receptors asked for number 432; the model takes at most 400"},
        // A ring or a grid too large for the model is refused from its count
        // before any receptor is made.
        {{dem(), source, "--receptors", "rings:1,2,3,4,5,6,7,8,9,10,11,12:36"},
         "error: --receptors \"rings:1,2,3,4,5,6,7,8,9,10,11,12:36\": the rings hold 432 receptors; the model takes "
         "at most 400"},
        {{dem(), source, "--receptors", "grid:0.25:3"},
         "error: --receptors \"grid:0.25:3\": the grid holds 440 receptors; the model takes at most 400"},
        {{dem(), source, "--receptors", "grid:0.001:3"},
         "error: --receptors \"grid:0.001:3\": the grid holds about 2.83e+07 receptors; the model takes at most 400"},
        {{dem(), source, "--receptors", "grid:1e-9:3"},
         "error: --receptors \"grid:1e-9:3\": the grid holds about 2.83e+19 receptors"},
        {{dem(), source, "--radius", "5", "--receptors", dir.file("bad.csv")}, "bad.csv:3: error: y \"north\" is not a number"},
        {{dem(), source, "--radius", "5", "--stacks", dir.file("stacks.csv")},
         "stacks.csv:2: error: the stack name \"STACK1\" must have 1 to 4 characters"},
        {{dem(), source, "--radius", "5", "--receptors", dir.file("umlaut.csv")},
         "umlaut.csv:2: error: the receptor name \"Z\xc3\xbcrich\" holds a character other than printable ASCII"},
        {{dem(), source, "--radius", "5", "--stacks", dir.file("tab.csv")},
         "tab.csv:2: error: the stack name \"S\t1\" holds a character other than printable ASCII"},
        {{dem(), source, "--pollutant", "S\xc3\x96"}, "error: --pollutant takes printable ASCII characters only"},
        {{dem(), source, "--crs", "EPSG:4326"}, "error: --crs \"EPSG:4326\" is not a projected system"},
        {{dem(), source, "--crs", "EPSG:99999999"}, "error: --crs \"EPSG:99999999\" is not a coordinate system GDAL knows"},
        {{dem(), source, "--pollutant", "SULPHUR"}, "error: --pollutant takes at most 4 characters"},
        {{dem(), source, "--no-such-option"}, "error: The following argument was not expected: --no-such-option"},
        {{dir.file("flat.tif"), source, "--radius", "5"},
         "error: no ground within 5.00 km rises above the stack base (328.084 ft), so there are no contours to choose"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.arguments) line += " " + a;
        SCOPED_TRACE(line);
        const SiteRun run = runSite(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("kobu-site: ")) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// Both options end with status 0 and write to standard output, unlike the errors. The help is
// searched for fragments and so may be reworded around them, but the version is compared whole and
// changes with the program's number.
TEST_F(CommandLine, HelpAndVersion) {
    const SiteRun help = runSite({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: kobu-site [OPTIONS] DEM"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("rings:R1,R2,...:N"), std::string::npos);
    const SiteRun version = runSite({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kobu-site 3.2\n");
}

TEST_F(CommandLine, ReceptorsOffTheModelOrBelowTheBaseAreWarnedAbout) {
    // A ring of 8 km reaches past the DEM's edge at 6 km (given the stack
    // base's height, as asked); the stack base given above the ground puts
    // the 1 km ring below it.
    const SiteRun run = runSite({dem(), sourceArgument(), "--radius", "5", "--receptors", "rings:1:4",
                                 "--receptors", "rings:8:4", "--base-height", "330", "--vertical-scale", "0.3048",
                                 "--off-dem", "base"});
    ASSERT_EQ(run.status, 0) << run.err;
    expectSectionsFit(run.out);
    // R1KM090 stands 1 km east, half a cell up the slope (101.25 m).
    EXPECT_EQ(run.err.find("(R1KM090)"), std::string::npos) << run.err;
    for (const char* name : {"R1KM180", "R1KM270", "R1KM360"})
        EXPECT_NE(run.err.find("(" + std::string(name) + ") lies below the stack base (328.084 ft against 330.000 ft)"),
                  std::string::npos)
            << name << "\n" << run.err;
    for (const char* name : {"R8KM090", "R8KM180", "R8KM270", "R8KM360"})
        EXPECT_NE(run.err.find("(" + std::string(name) + ") lies off the elevation model; its height is set to the stack base"),
                  std::string::npos)
            << name << "\n" << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 8);  // and the note about the source card
    const model::Site loaded = loadSections(deckAround(run.out, "", noteSourceCard(run.err)));
    ASSERT_EQ(loaded.receptors.receptorCount, 8);
    EXPECT_EQ(loaded.receptors.receptorHeight[4], loaded.stacks.baseElevation);
    // R1KM090 lies east: 1 km from the source, where the slope begins.
    EXPECT_EQ(loaded.receptors.receptorX[0], 1000.0f * 501.0f);
    EXPECT_EQ(loaded.receptors.receptorName[0], "R1KM090                         ");
}

TEST_F(CommandLine, CellsWithoutDataToTheEndOfARay) {
    // No data east of 3 km in a strip along the source's row: the ray east
    // runs into it and has no data to its end.
    const auto cut = [](double e, double n) {
        // The ray runs along n = 0, between rows of cells centred 25 m north and south of it. A
        // strip of 100 m to either side removes both rows, so no neighbour with data can fill in
        // the ray.
        if (e > 3000.0 && std::abs(n) < 100.0) return std::numeric_limits<double>::quiet_NaN();
        return slope(e, n);
    };
    writeDem(dir.file("cut.tif"), cut, 50.0, 6000.0, -9999.0);
    const SiteRun run = runSite({dir.file("cut.tif"), sourceArgument(), "--radius", "5", "--vertical-scale", "1",
                                 "--first", "110", "--step", "20", "--receptors", "rings:1:8"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Wind direction 270 blows from the west, so its ray points east. Directions go from 10 to 360
    // in steps of 10, which puts this one at index 270 / 10 - 1 = 26 in the terrain arrays.
    EXPECT_NE(run.err.find("cut.tif: warning: the ray of wind direction 270 has no data from 3.02 km to its end at "
                           "5.00 km; the contours it has not reached before then are written as not reached"),
              std::string::npos)
        << run.err;
    // A gap that lasts to the end of the ray has no data beyond it to interpolate towards, so it
    // must not be reported as a crossing as well.
    EXPECT_EQ(run.err.find("direction 270 crosses"), std::string::npos) << run.err;
    const model::Site loaded = loadSections(deckAround(run.out, scaleCard("PR002", 1.0), noteSourceCard(run.err)));
    // Contours 110 to 290 m at 1.1 to 2.9 km; 310 m would be at 3.1 km,
    // where there is no data.
    EXPECT_FLOAT_EQ(loaded.terrain.contourDistance[26][0], 1.10f);
    // From 110 to 290 in steps of 20 there are (290 - 110) / 20 + 1 = 10 contours. A count of 11
    // would mean that ground had been made up beyond 3 km.
    EXPECT_EQ(loaded.terrain.contourCount[26], 10.0f);
}

TEST_F(CommandLine, CellsWithoutDataAlongARayAndUnderAReceptor) {
    // A square without data from 1.5 to 2 km east of the source, on the
    // slope: the ray east crosses it; a receptor stands in it.
    const auto holed = [](double e, double n) {
        if (e > 1500.0 && e < 2000.0 && std::abs(n) < 250.0) return std::numeric_limits<double>::quiet_NaN();
        return slope(e, n);
    };
    writeDem(dir.file("holed.tif"), holed, 50.0, 6000.0, -9999.0);
    testing_support::writeFile(dir.file("in-the-hole.csv"), "501750,5000000,IN THE HOLE\n500500,5003000,BESIDE, NORTH\n"
                               "500600,5003000, \"QUOTED, \"\"NAMED\"\" \"\n");
    const SiteRun run = runSite({dir.file("holed.tif"), sourceArgument(), "--radius", "5", "--vertical-scale", "1",
                                 "--first", "110", "--step", "20", "--receptors", dir.file("in-the-hole.csv"),
                                 "--off-dem", "base"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("holed.tif: warning: the ray of wind direction 270 crosses cells without data between 1.52 "
                           "and 1.98 km; the ground there is taken as straight between the data on either side"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("in-the-hole.csv:1: warning: receptor 1 (IN THE HOLE) lies on cells without data"),
              std::string::npos)
        << run.err;
    const model::Site loaded = loadSections(deckAround(run.out, scaleCard("PR002", 1.0), noteSourceCard(run.err)));
    // Contour 110 m at 1.1 km, before the hole; 150 m at 1.5 km on its edge;
    // 170 m (at 1.7 km) across it, between the data on either side.
    EXPECT_FLOAT_EQ(loaded.terrain.contourDistance[26][0], 1.10f);
    EXPECT_NEAR(loaded.terrain.contourDistance[26][3], 1.70f, 0.03f);
    EXPECT_EQ(loaded.receptors.receptorHeight[0], loaded.stacks.baseElevation);
    EXPECT_EQ(loaded.receptors.receptorName[1], "BESIDE, NORTH                   ");
    EXPECT_EQ(loaded.receptors.receptorName[2], "QUOTED, \"NAMED\"                 ");
    EXPECT_FLOAT_EQ(loaded.receptors.receptorHeight[1], 100.0f);
}

TEST_F(CommandLine, GridsAndStacks) {
    testing_support::writeFile(dir.file("stacks.csv"), "# the plant\nname,height,diameter,velocity,temperature,rate\n"
                                                       "U1,152.4,6.1,22,415,450\n\nAUX,61,2.5,12,450,40\n");
    // Each --receptors takes one value: the DEM may follow it.
    const SiteRun run = runSite({"--receptors", "grid:0.5:1", dem(), sourceArgument(), "--radius", "5", "--stacks",
                                 dir.file("stacks.csv"), "--pollutant", "SO2"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");  // with the STACKS section there is no source card to ask for
    expectSectionsFit(run.out);
    const auto cards = testing_support::lines(run.out);
    EXPECT_EQ(cards[0], "STACKS");
    EXPECT_EQ(cards[1], "   500.000  5000.000   328.084SO2 ");
    EXPECT_EQ(cards[2], "U1           152.400     6.100    22.000   415.000   450.000");
    EXPECT_EQ(cards[3], "AUX           61.000     2.500    12.000   450.000    40.000");
    const model::Site loaded = loadSections(deckAround(run.out, "", ""));
    EXPECT_EQ(loaded.stacks.stackCount, 2);
    // The points of the 0.5 km grid within 1 km, the source left out: 12.
    ASSERT_EQ(loaded.receptors.receptorCount, 12);
    EXPECT_EQ(loaded.receptors.receptorName[0], "GRID E0.0 N1.0                  ");
    EXPECT_EQ(loaded.receptors.receptorName[1], "GRID W0.5 N0.5                  ");
    EXPECT_EQ(loaded.receptors.receptorY[0], 1000.0f * 5001.0f);
}

// Two cones: 300 m high 2 km east, 200 m high 2.5 km west and 1 km north,
// their peaks on cell centres.
double cones(double e, double n) {
    const double a = 300.0 * std::max(0.0, 1.0 - std::hypot(e - 2025.0, n - 25.0) / 800.0);
    const double b = 200.0 * std::max(0.0, 1.0 - std::hypot(e + 2475.0, n - 1025.0) / 800.0);
    return 100.0 + std::max(a, b);
}

TEST_F(CommandLine, SummitsBecomeHillReceptors) {
    writeDem(dir.file("cones.tif"), cones, 50.0, 6000.0);
    const SiteRun run = runSite({dir.file("cones.tif"), sourceArgument(), "--radius", "5", "--vertical-scale", "1",
                                 "--receptors", "rings:1:4", "--hills"});
    ASSERT_EQ(run.status, 0) << run.err;
    const model::Site loaded = loadSections(deckAround(run.out, scaleCard("PR002", 1.0), noteSourceCard(run.err)));
    ASSERT_EQ(loaded.receptors.receptorCount, 6);
    EXPECT_EQ(loaded.receptors.receptorName[4], "HILL1                           ");
    EXPECT_EQ(loaded.receptors.receptorName[5], "HILL2                           ");
    EXPECT_NEAR(loaded.receptors.receptorX[4], sourceX + 2025.0, 1.0);
    EXPECT_NEAR(loaded.receptors.receptorY[4], sourceY + 25.0, 1.0);
    EXPECT_FLOAT_EQ(loaded.receptors.receptorHeight[4], 400.0f);
    EXPECT_NEAR(loaded.receptors.receptorX[5], sourceX - 2475.0, 1.0);
    EXPECT_NEAR(loaded.receptors.receptorY[5], sourceY + 1025.0, 1.0);
    EXPECT_FLOAT_EQ(loaded.receptors.receptorHeight[5], 300.0f);
}

// With --horizontal-scale 1 the cards hold metres (UTM's, as few decimals
// as their fields leave room for), the note names PR001, and a deck with
// PR001 1 puts the source and the receptors where the default's kilometres
// put them, over the same terrain table.
TEST_F(CommandLine, AHorizontalScaleOfOneWritesMetres) {
    const std::vector<std::string> arguments{dem(), sourceArgument(), "--radius", "5", "--receptors", "rings:1,2.5:8"};
    const SiteRun km = runSite(arguments);
    std::vector<std::string> inMetres = arguments;
    inMetres.insert(inMetres.end(), {"--horizontal-scale", "1"});
    const SiteRun metres = runSite(inMetres);
    ASSERT_EQ(km.status, 0) << km.err;
    ASSERT_EQ(metres.status, 0) << metres.err;
    expectSectionsFit(metres.out);
    EXPECT_EQ(km.err.find("PR001"), std::string::npos) << km.err;
    EXPECT_NE(metres.err.find("note: the deck's PARAMETERS section must set PR001 to 1\n"), std::string::npos)
        << metres.err;
    EXPECT_EQ(noteSourceCard(metres.err).substr(0, 20), " 500000.00 5000000.0");
    const model::Site byKm = loadSections(deckAround(km.out, "", noteSourceCard(km.err)));
    const model::Site byMetres = loadSections(deckAround(metres.out, scaleCard("PR001", 1.0), noteSourceCard(metres.err)));
    EXPECT_EQ(byMetres.stacks.sourceX, byKm.stacks.sourceX);
    EXPECT_EQ(byMetres.stacks.sourceY, byKm.stacks.sourceY);
    ASSERT_EQ(byMetres.receptors.receptorCount, 16);
    ASSERT_EQ(byKm.receptors.receptorCount, 16);
    for (std::size_t r = 0; r < 16; ++r) {
        EXPECT_NEAR(byMetres.receptors.receptorX[r], byKm.receptors.receptorX[r], 0.5) << r;
        EXPECT_NEAR(byMetres.receptors.receptorY[r], byKm.receptors.receptorY[r], 0.5) << r;
        EXPECT_EQ(byMetres.receptors.receptorHeight[r], byKm.receptors.receptorHeight[r]) << r;
    }
    EXPECT_EQ(km.out.substr(km.out.find("TERRAIN")), metres.out.substr(metres.out.find("TERRAIN")));
}

// The summits fill the room the rings leave, the highest first, up to 400
// receptors; those left out are counted in a warning.
TEST_F(CommandLine, SummitsBeyondFourHundredReceptorsAreLeftOutWithAWarning) {
    writeDem(dir.file("cones.tif"), cones, 50.0, 6000.0);
    struct Case {
        const char* rings;
        int ringReceptors;
        std::vector<std::string> hills;
        const char* warning;
    };
    const Case cases[] = {
        {"rings:1,2:199", 398, {"HILL1", "HILL2"}, nullptr},
        {"rings:1,2,3:133", 399, {"HILL1"}, "1 of the lowest summits are left out"},
        {"rings:1,2,3,4:100", 400, {}, "2 of the lowest summits are left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rings);
        const SiteRun run = runSite({dir.file("cones.tif"), sourceArgument(), "--radius", "5", "--vertical-scale", "1",
                                     "--receptors", c.rings, "--hills"});
        ASSERT_EQ(run.status, 0) << run.err;
        const model::Site loaded = loadSections(deckAround(run.out, scaleCard("PR002", 1.0), noteSourceCard(run.err)));
        ASSERT_EQ(loaded.receptors.receptorCount, c.ringReceptors + static_cast<int>(c.hills.size()));
        for (std::size_t k = 0; k < c.hills.size(); ++k)
            EXPECT_EQ(tools::trimmed(loaded.receptors.receptorName[static_cast<std::size_t>(c.ringReceptors) + k]),
                      c.hills[k]);
        const std::string warning = c.warning ? std::string("warning: ") + c.warning +
                                                    ": the model takes at most 400 receptors\n"
                                              : std::string();
        EXPECT_EQ(run.err.find("warning:") == std::string::npos, !c.warning) << run.err;
        if (c.warning) {
            EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;
        }
    }
}

TEST_F(CommandLine, AnEsriAsciiGridWithoutACoordinateSystem) {
    // 40 by 40 cells of 100 m, ground rising 0.05 m per metre to the east.
    std::string grid = "ncols 40\nnrows 40\nxllcorner 0\nyllcorner 0\ncellsize 100\nNODATA_value -9999\n";
    // All rows are alike, so it does not matter that the format lists the northernmost first.
    // Column 20 has its centre at 2050 m and the value 100 + 5 * 20 = 200, which is the base
    // elevation expected below.
    for (int r = 0; r < 40; ++r) {
        for (int c = 0; c < 40; ++c) grid += std::to_string(100 + 5 * c) + (c + 1 < 40 ? " " : "\n");
    }
    testing_support::writeFile(dir.file("site.asc"), grid);
    const SiteRun run = runSite({dir.file("site.asc"), "--source=2050,2050", "--radius", "1.5", "--vertical-scale",
                                 "1", "--first", "210", "--step", "10", "--contours", "5"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("site.asc: note: the elevation model has no coordinate system: its coordinates are taken as metres"),
              std::string::npos)
        << run.err;
    const model::Site loaded = loadSections(deckAround(run.out, scaleCard("PR002", 1.0), noteSourceCard(run.err)));
    EXPECT_EQ(loaded.stacks.sourceX, 2050.0f);
    EXPECT_EQ(loaded.stacks.baseElevation, 200.0f);
    // Wind from the west: 210 m at 0.2 km east, then every 0.2 km.
    ASSERT_EQ(loaded.terrain.contourCount[26], 5.0f);
    for (std::size_t j = 0; j < 5; ++j)
        EXPECT_FLOAT_EQ(loaded.terrain.contourDistance[26][j], 0.2f * static_cast<float>(j + 1));
    // Longitude and latitude can be turned into grid coordinates only through the raster's
    // coordinate system, so the same file that passes with --source has to be refused here.
    EXPECT_NE(runSite({dir.file("site.asc"), "--source-lonlat=1,1"}).err.find(
                  "--source-lonlat needs an elevation model with a coordinate system"),
              std::string::npos);
}

}  // namespace

namespace {

using namespace site_testing;

TEST(CellsInMemory, AreLimitedToAHundredMillion) {
    // A sparse GeoTIFF of 12000 by 12000 cells of 1 m (nothing written): a
    // radius of 5.9 km covers some 139 million of them, 2 km some 16 million.
    TempDir dir;
    tools::useGdal();
    const char* options[] = {"SPARSE_OK=TRUE", "TILED=YES", nullptr};
    {
        GDALDatasetUniquePtr big(GetGDALDriverManager()->GetDriverByName("GTiff")->Create(
            dir.file("big.tif").c_str(), 12000, 12000, 1, GDT_Float32, const_cast<char**>(options)));
        ASSERT_TRUE(big);
        double transform[6] = {sourceX - 6000.0, 1.0, 0.0, sourceY + 6000.0, 0.0, -1.0};
        big->SetGeoTransform(transform);
    }
    const SiteRun far = runSite({dir.file("big.tif"), sourceArgument(), "--radius", "5.9", "--first", "10", "--step", "1"});
    EXPECT_EQ(far.status, 2);
    EXPECT_NE(far.err.find("error: the cells within the radius number 139"), std::string::npos) << far.err;
    EXPECT_NE(far.err.find("more than kobu-site holds (100000000)"), std::string::npos) << far.err;
    const SiteRun near = runSite({dir.file("big.tif"), sourceArgument(), "--radius", "2", "--first", "10", "--step", "1"});
    EXPECT_EQ(near.status, 0) << near.err;
}

}  // namespace
