// The site file kobu-site writes beside its sections (OUT.site.json): the
// deck's coordinate system, the source in it, the DEM and its unit, and
// every receptor of the POINTS section with its kind.
#include <gtest/gtest.h>

#include <ogr_spatialref.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "site_fixture.hpp"
#include "tools/site_file.hpp"
#include "tools/text.hpp"

namespace {

using namespace site_testing;
using testing_support::readFile;
using testing_support::writeFile;

// A cone 300 m high 2 km east of the source, on ground of 100 m.
double cone(double e, double n) { return 100.0 + 300.0 * std::max(0.0, 1.0 - std::hypot(e - 2000.0, n) / 1200.0); }

TEST(SiteFile, HoldsTheSystemTheSourceTheDemAndEveryReceptorsKind) {
    TempDir dir;
    writeDem(dir.file("dem.tif"), cone, 20.0, 4000.0);
    writeFile(dir.file("receptors.csv"), "x,y,name\n499000,5001000,FARM\n");
    const SiteRun run = runSite({dir.file("dem.tif"), "--source=500000.25,4999999.5", "--radius", "2.5",
                                 "--receptors", "rings:1:4", "--receptors", "grid:1.5:1.5", "--receptors",
                                 dir.file("receptors.csv"), "--hills", "--out", dir.file("sections.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    const tools::SiteFile site = tools::readSiteFile(dir.file("sections.txt.site.json"));
    EXPECT_EQ(site.crsEpsg, 32633);
    OGRSpatialReference written, utm;
    ASSERT_EQ(written.SetFromUserInput(site.crsWkt.c_str()), OGRERR_NONE) << site.crsWkt;
    utm.importFromEPSG(32633);
    EXPECT_TRUE(written.IsSame(&utm));
    // The source as given, not as rounded on its card.
    EXPECT_EQ(site.originEasting, 500000.25);
    EXPECT_EQ(site.originNorthing, 4999999.5);
    EXPECT_EQ(site.dem, dir.file("dem.tif"));
    EXPECT_EQ(site.demUnits, "m");
    // Numbered as on the cards, named as the model reads them.
    const model::Site loaded = loadSections(
        deckAround(readFile(dir.file("sections.txt")), "", noteSourceCard(run.err)));
    const std::vector<std::pair<std::string, std::string>> expected{
        {"ring", "R1KM090"}, {"ring", "R1KM180"}, {"ring", "R1KM270"}, {"ring", "R1KM360"},
        {"grid", "GRID E0.0 N1.5"}, {"grid", "GRID W1.5 N0.0"}, {"grid", "GRID E1.5 N0.0"},
        {"grid", "GRID E0.0 S1.5"}, {"file", "FARM"}, {"hill", "HILL1"}};
    ASSERT_EQ(site.receptors.size(), expected.size());
    ASSERT_EQ(loaded.receptors.receptorCount, static_cast<std::int32_t>(expected.size()));
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(site.receptors[k].number, static_cast<int>(k + 1));
        EXPECT_EQ(site.receptors[k].kind, expected[k].first);
        EXPECT_EQ(site.receptors[k].name, expected[k].second);
        EXPECT_EQ(tools::withoutTrailingBlanks(loaded.receptors.receptorName[k]), site.receptors[k].name);
    }
    // Without --out there is nothing for it to stand beside.
    const SiteRun printed = runSite({dir.file("dem.tif"), sourceArgument(), "--radius", "2.5", "--preview",
                                     dir.file("preview")});
    ASSERT_EQ(printed.status, 0) << printed.err;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().string().ends_with(".site.json") &&
                     entry.path().filename() != "sections.txt.site.json")
            << entry.path();
}

TEST(SiteFile, HeightsInFeetAndADemWithoutASystem) {
    TempDir dir;
    // 40 by 40 cells of 100 m without a coordinate system or a unit, the
    // ground rising 5 (feet, as stated) per cell to the east.
    std::string grid = "ncols 40\nnrows 40\nxllcorner 0\nyllcorner 0\ncellsize 100\nNODATA_value -9999\n";
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 40; ++c) grid += std::to_string(100 + 5 * c) + (c + 1 < 40 ? " " : "\n");
    writeFile(dir.file("site.asc"), grid);
    const SiteRun run = runSite({dir.file("site.asc"), "--source=2050,2050", "--radius", "1.5", "--dem-units", "ft",
                                 "--out", dir.file("sections.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    const tools::SiteFile site = tools::readSiteFile(dir.file("sections.txt.site.json"));
    EXPECT_FALSE(site.crsEpsg.has_value());
    EXPECT_EQ(site.crsWkt, "");
    EXPECT_EQ(site.originEasting, 2050.0);
    EXPECT_EQ(site.originNorthing, 2050.0);
    EXPECT_EQ(site.demUnits, "ft");
    EXPECT_TRUE(site.receptors.empty());
}

}  // namespace
