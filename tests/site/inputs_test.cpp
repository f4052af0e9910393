// kobu-site's inputs as a careful user expects them read: CSV headings known
// by their names, byte-order marks, files that are not files, outputs that
// would overwrite an input, voids of a DEM, receptors without ground under
// them or standing where another one does, stacks the model finds
// implausible, and DEMs of cells too fine to hold.
#include <gtest/gtest.h>

#include <gdal_priv.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "site/receptors.hpp"
#include "site_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace site_testing;
using testing_support::readFile;
using testing_support::writeFile;

// 100 m of ground rising 0.1 m per metre east of 1 km.
double slope(double e, double) { return 100.0 + 0.1 * std::max(0.0, e - 1000.0); }

constexpr const char* stackHeading = "name,height,diameter,velocity,temperature,rate\n";

class Inputs : public testing::Test {
protected:
    void SetUp() override { writeDem(dem(), slope, 50.0, 6000.0); }
    std::string dem() const { return dir.file("dem.tif"); }
    // A run on the DEM with a radius of 5 km and `more` arguments.
    SiteRun run(std::vector<std::string> more) const {
        std::vector<std::string> arguments{dem(), sourceArgument(), "--radius", "5"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runSite(arguments);
    }
    TempDir dir;
};

TEST_F(Inputs, AHeadingIsKnownByItsNamesAndAnyOtherUnreadableRowIsAnError) {
    struct Case {
        const char* option;  // --receptors or --stacks
        std::string text;
        std::string message;  // empty: the file is read
    };
    const Case cases[] = {
        // A first row whose number does not read is no heading: the stack
        // or the receptor would vanish from the deck.
        {"--receptors", "nan,5000100,FIRST\n500200,5000200,SECOND\n",
         ":1: error: x \"nan\" is not a number; a heading line reads x,y,name"},
        {"--receptors", "# made by hand\n\nTBD,5000100,FIRST\n", ":3: error: x \"TBD\" is not a number"},
        {"--receptors", "x,y,name\ninf,5000100,FIRST\n", ":2: error: x \"inf\" is not a number\n"},
        {"--stacks", "U1,TBD,6.1,22,415,450\nAUX,61,2.5,12,450,40\n",
         ":1: error: the stack height \"TBD\" is not a number; a heading line reads "
         "name,height,diameter,velocity,temperature,rate"},
        {"--stacks", std::string(stackHeading) + "U1,nan,6.1,22,415,450\n", ":2: error: the stack height \"nan\""},
        // Only the first row may be the heading.
        {"--stacks", std::string(stackHeading) + stackHeading, ":2: error: the stack height \"height\" is not a number\n"},
        // The heading in any letter case, blanks and quotes around its names.
        {"--receptors", " X , \"Y\" ,Name\n500100,5000100,FIRST\n", ""},
        {"--stacks", "Name,Height,Diameter,Velocity,Temperature,Rate\nU1,152.4,6.1,22,415,450\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(dir.file("input.csv"), c.text);
        const SiteRun result = run({c.option, dir.file("input.csv")});
        if (c.message.empty()) {
            EXPECT_EQ(result.status, 0) << result.err;
            continue;
        }
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(dir.file("input.csv") + c.message), std::string::npos) << result.err;
    }
}

TEST_F(Inputs, ByteOrderMarksAndQuotedFieldsInBothFiles) {
    // As a spreadsheet saves UTF-8: a byte-order mark, fields in quotes.
    writeFile(dir.file("receptors.csv"), "\xEF\xBB\xBFx,y,name\n\"500100\",5000100,\"FIRST, BY THE GATE\"\n");
    writeFile(dir.file("stacks.csv"), "\xEF\xBB\xBF\"name\",height,diameter,velocity,temperature,rate\n"
                                      "\"U1\",152.4,6.1,22,415,450\n");
    writeFile(dir.file("plain.csv"), "\xEF\xBB\xBF" "500200,5000200,SECOND\n");
    const SiteRun result = run({"--receptors", dir.file("receptors.csv"), "--receptors", dir.file("plain.csv"),
                                "--stacks", dir.file("stacks.csv")});
    ASSERT_EQ(result.status, 0) << result.err;
    const model::Site loaded = loadSections(deckAround(result.out, "", ""));
    ASSERT_EQ(loaded.stacks.stackCount, 1);
    EXPECT_EQ(loaded.stacks.codeName[0], "U1  ");
    ASSERT_EQ(loaded.receptors.receptorCount, 2);
    EXPECT_EQ(loaded.receptors.receptorName[0], "FIRST, BY THE GATE              ");
    EXPECT_EQ(loaded.receptors.receptorX[0], 500100.0f);
    EXPECT_EQ(loaded.receptors.receptorName[1], "SECOND                          ");
    // A quoted name is the whole name: more fields after it are an error.
    writeFile(dir.file("more.csv"), "500100,5000100,\"FIRST\",EXTRA\n");
    const SiteRun more = run({"--receptors", dir.file("more.csv")});
    EXPECT_EQ(more.status, 2);
    EXPECT_NE(more.err.find("more.csv:1: error: a receptor line holds x,y,name: after the quoted name \"FIRST\" come "
                            "more fields"),
              std::string::npos)
        << more.err;
}

TEST_F(Inputs, WhatIsNotARegularFileIsRefused) {
    // Only read, never written: a folder, and two devices that never end.
    fs::create_directory(dir.file("folder.csv"));
    for (const std::string& path : {dir.file("folder.csv"), std::string("/dev/zero"), std::string("/dev/urandom")}) {
        for (const char* option : {"--receptors", "--stacks"}) {
            SCOPED_TRACE(path + " " + option);
            const SiteRun result = run({option, path});
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.out, "");
            EXPECT_NE(result.err.find(path + ": error: not a regular file (a folder, a device or a pipe)"),
                      std::string::npos)
                << result.err;
        }
    }
}

// What the model cannot take is not read on: the 401st receptor, the 36th
// stack, a file far larger than any list of them.
TEST_F(Inputs, FilesHoldingMoreThanTheModelTakesAreNotReadOn) {
    std::string receptors = "x,y,name\n";
    for (int k = 0; k <= 400; ++k) receptors += std::to_string(500000 + k) + ",5000100,R\n";
    writeFile(dir.file("receptors.csv"), receptors);
    std::string stacks = stackHeading;
    for (int k = 0; k <= 35; ++k) stacks += "S" + std::to_string(k) + ",152.4,6.1,22,415,450\n";
    writeFile(dir.file("stacks.csv"), stacks);
    writeFile(dir.file("large.csv"), "x,y,name\n");
    fs::resize_file(dir.file("large.csv"), site::maxCsvBytes + 1);
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--receptors", dir.file("receptors.csv")},
         "receptors.csv:402: error: more than 400 receptors: the model takes at most 400 receptors"},
        {{"--stacks", dir.file("stacks.csv")}, "stacks.csv:37: error: more than 35 stacks: the model takes at most 35 "
                                               "stacks"},
        {{"--receptors", dir.file("large.csv")}, "large.csv: error: a file of 16777217 bytes, more than kobu-site "
                                                 "reads as a CSV (16777216): the model takes at most 400 receptors"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(message);
        const SiteRun result = run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    }
}

TEST_F(Inputs, AnOutputThatIsAnInputIsRefusedAndTheInputKept) {
    writeFile(dir.file("stacks.csv"), std::string(stackHeading) + "U1,152.4,6.1,22,415,450\n");
    writeFile(dir.file("receptors.csv"), "500100,5000100,FIRST\n");
    fs::create_symlink(dir.file("stacks.csv"), dir.file("stacks-link.csv"));
    fs::create_hard_link(dir.file("receptors.csv"), dir.file("receptors-too.csv"));
    fs::create_directory(dir.file("preview"));
    fs::create_hard_link(dir.file("receptors.csv"), dir.file("preview/site.html"));
    const std::vector<std::string> inputs{"--stacks", dir.file("stacks.csv"), "--receptors", dir.file("receptors.csv")};
    const std::string demBytes = readFile(dem());
    struct Case {
        std::vector<std::string> outputs;
        std::string message;
    };
    // Other names of the same files: a path through ".", a symbolic link,
    // a hard link.
    const Case cases[] = {
        {{"--out", dir.path().string() + "/./dem.tif"}, "--out (" + dir.path().string() + "/./dem.tif) is the elevation model ("},
        {{"--out", dir.file("stacks-link.csv")}, "is the stacks file (" + dir.file("stacks.csv") + ")"},
        {{"--out", dir.file("receptors-too.csv")}, "is a receptor file (" + dir.file("receptors.csv") + ")"},
        {{"--preview", dir.file("preview")}, "--preview's site.html (" + dir.file("preview/site.html") +
                                                 ") is a receptor file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputs[1]);
        std::vector<std::string> arguments = inputs;
        arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
        const SiteRun result = run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message + ""), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("kobu-site does not write over its inputs"), std::string::npos) << result.err;
    }
    EXPECT_EQ(readFile(dem()), demBytes);
    EXPECT_EQ(readFile(dir.file("stacks.csv")), std::string(stackHeading) + "U1,152.4,6.1,22,415,450\n");
    EXPECT_EQ(readFile(dir.file("receptors.csv")), "500100,5000100,FIRST\n");
    EXPECT_FALSE(fs::exists(dir.file("dem.tif.site.json")));
}

TEST_F(Inputs, VoidsOfTheDemAreCellsWithoutDataAndAReceptorOnThemIsAnError) {
    // A void of -32768, not tagged as no data, 2 to 2.5 km east of the
    // source across the ray of wind 270; a peak of 9500 m north.
    const auto voided = [](double e, double n) {
        if (e > 2000.0 && e < 2500.0 && std::abs(n) < 250.0) return -32768.0;
        if (std::hypot(e, n - 3000.0) < 60.0) return 9500.0;
        return slope(e, n);
    };
    writeDem(dem(), voided, 50.0, 6000.0);
    writeFile(dir.file("receptors.csv"), "500100,5000100,NEAR\n502200,5000000,IN THE VOID\n");
    const std::vector<std::string> arguments{"--vertical-scale", "1", "--first", "110", "--step", "20",
                                             "--receptors", dir.file("receptors.csv")};
    const SiteRun refused = run(arguments);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("receptors.csv:2: error: receptor 2 (IN THE VOID) at 502200, 5000000 in the elevation "
                               "model's coordinate system, WGS 84 / UTM zone 33N (EPSG:32633) lies on cells without "
                               "data; give --off-dem base to set its height to the stack base"),
              std::string::npos)
        << refused.err;

    std::vector<std::string> based = arguments;
    based.insert(based.end(), {"--off-dem", "base"});
    const SiteRun result = run(based);
    ASSERT_EQ(result.status, 0) << result.err;
    // 100 cells of the void, 4 of the peak.
    EXPECT_NE(result.err.find("dem.tif: note: 104 cells of the elevation model around the source hold heights below "
                              "-500 m or above 9000 m (voids not marked as no data?), taken as cells without data"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("warning: the ray of wind direction 270 crosses cells without data"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("receptors.csv:2: warning: receptor 2 (IN THE VOID) lies on cells without data; its "
                              "height is set to the stack base"),
              std::string::npos)
        << result.err;
    const model::Site loaded = loadSections(deckAround(result.out, scaleCard("PR002", 1.0), noteSourceCard(result.err)));
    EXPECT_EQ(loaded.receptors.receptorHeight[1], loaded.stacks.baseElevation);
    // The ground across the void is taken as straight: 230 m at 2.3 km.
    EXPECT_NEAR(loaded.terrain.contourDistance[26][6], 2.3f, 0.03f);
}

TEST_F(Inputs, ReceptorsOffTheDemAreAnErrorThatNamesTheSystemExpected) {
    // Longitude and latitude typed into a file of UTM coordinates.
    writeFile(dir.file("receptors.csv"), "x,y,name\n16.05,45.10,TYPED IN DEGREES\n");
    const SiteRun csv = run({"--receptors", dir.file("receptors.csv")});
    EXPECT_EQ(csv.status, 2);
    EXPECT_NE(csv.err.find("receptors.csv:2: error: receptor 1 (TYPED IN DEGREES) at 16.05, 45.1 in the elevation "
                           "model's coordinate system, WGS 84 / UTM zone 33N (EPSG:32633) lies off the elevation model"),
              std::string::npos)
        << csv.err;
    const SiteRun ring = run({"--receptors", "rings:8:4"});
    EXPECT_EQ(ring.status, 2);
    EXPECT_NE(ring.err.find("error: receptor 1 (R8KM090) at 508000, 5000000 in the elevation model's coordinate "
                            "system, WGS 84 / UTM zone 33N (EPSG:32633) lies off the elevation model; give --off-dem "
                            "base"),
              std::string::npos)
        << ring.err;
    EXPECT_EQ(std::count(ring.err.begin(), ring.err.end(), '\n'), 1) << ring.err;
}

TEST_F(Inputs, CoincidentReceptorsAreMergedWithANote) {
    // The grid of 1 km within 1 km is the ring of 1 km on four bearings,
    // each point computed another way; a file gives one of them again.
    writeFile(dir.file("receptors.csv"), "500000,5001000,NORTH AGAIN\n500000,5001500,BEYOND\n");
    const SiteRun result = run({"--receptors", "rings:1:4", "--receptors", "grid:1:1", "--receptors",
                                dir.file("receptors.csv"), "--receptors", "rings:1:8"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("note: 9 receptors stand where an earlier one stands and are left out: GRID E0 N1 (as "
                              "R1KM360), GRID W1 N0 (as R1KM270), GRID E1 N0 (as R1KM090), GRID E0 S1 (as R1KM180), "
                              "NORTH AGAIN (as R1KM360), R1KM090 (as R1KM090), R1KM180 (as R1KM180), R1KM270 (as "
                              "R1KM270), R1KM360 (as R1KM360)\n"),
              std::string::npos)
        << result.err;
    const model::Site loaded = loadSections(deckAround(result.out, "", noteSourceCard(result.err)));
    ASSERT_EQ(loaded.receptors.receptorCount, 4 + 1 + 4);
    EXPECT_EQ(loaded.receptors.receptorName[4], "BEYOND                          ");
    EXPECT_EQ(loaded.receptors.receptorName[5], "R1KM045                         ");
}

TEST_F(Inputs, StacksAreCheckedByTheModelsRules) {
    writeFile(dir.file("stacks.csv"), std::string(stackHeading) + "U1,152.4,6.1,22,415,450\nLOW,0.5,1,150,42,1\n");
    const SiteRun result = run({"--stacks", dir.file("stacks.csv")});
    ASSERT_EQ(result.status, 0) << result.err;
    // As the model would warn about the cards, at the line of the file.
    const std::string at = "kobu-site: " + dir.file("stacks.csv") + ":3: warning: stack LOW: implausible ";
    EXPECT_EQ(result.err, at + "stack height of 0.500 m: expected between 1 and 500 m\n" + at +
                              "exit velocity of 150.000 m/s: expected between 0 and 100 m/s\n" + at +
                              "stack gas temperature of 42.000 K: expected between 200 and 1500 K\n");
}

TEST(GridCount, CountsTheReceptorsAGridMakes) {
    for (const site::GridSpec grid : {site::GridSpec{0.5, 5.0}, site::GridSpec{1.0, 1.0}, site::GridSpec{0.3, 2.0},
                                      site::GridSpec{2.0, 1.0}, site::GridSpec{0.25, 2.5}}) {
        SCOPED_TRACE(std::to_string(grid.spacingKm) + " within " + std::to_string(grid.radiusKm));
        EXPECT_EQ(site::gridCount(grid), static_cast<double>(site::gridReceptors(grid, {0.0, 0.0}).size()));
    }
    // Beyond a thousand spacings, the area in cells; no integer holds it.
    EXPECT_NEAR(site::gridCount({1e-9, 3.0}), 3.14159265 * 9e18, 1e12);
    EXPECT_THROW(site::gridReceptors({0.25, 3.0}, {0.0, 0.0}), site::SiteError);
}

// GDAL finds a row of an ASCII grid through the rows before it, and after
// one it cannot read takes twice as long for each row more: a grid cut
// short after 5 of its 100 rows is an error at once, not a run without end.
TEST(TruncatedGrid, IsAnErrorAtOnce) {
    TempDir dir;
    std::string grid = "ncols 4\nnrows 100\nxllcorner 0\nyllcorner 0\ncellsize 100\n";
    for (int r = 0; r < 5; ++r) grid += "100 110 120 130\n";
    writeFile(dir.file("cut.asc"), grid);
    const SiteRun run = runSite({dir.file("cut.asc"), "--source=200,5000", "--radius", "0.1", "--dem-units", "m"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cut.asc: error: cannot read the elevation model's cells: "), std::string::npos) << run.err;
}

// A DEM of fine cells: held whole it would be far too large, and the rays
// would be sampled in billions of steps.
TEST(FineCells, AreRefusedBeforeAnythingIsRead) {
    TempDir dir;
    const auto flat = [](double, double) { return 100.0; };
    struct Case {
        double width;  // of a cell, m
        double height;
        const char* radius;  // km
        std::string message;
    };
    const Case cases[] = {
        // 40 micrometres: 1e18 cells within 20 km.
        {4e-5, 4e-5, "20", "error: the cells within the radius number 1000000"},
        // Long thin cells: few of them, but a step of half a centimetre.
        {0.01, 1e6, "1", "error: the elevation model's cells are 0.01 m across at the source, so each ray to 1.00 km "
                         "would take 200000 samples, more than kobu-site takes (100000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        site::SyntheticGrid grid;
        grid.crs = "EPSG:32633";
        grid.west = sourceX - 50.0 * c.width;
        grid.north = sourceY + 50.0 * c.height;
        grid.cellWidth = c.width;
        grid.cellHeight = c.height;
        grid.columns = 100;
        grid.rows = 100;
        site::writeSyntheticDem(dir.file("fine.tif"), grid, flat);
        const SiteRun run = runSite({dir.file("fine.tif"), sourceArgument(), "--radius", c.radius, "--first", "400",
                                     "--step", "10"});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
