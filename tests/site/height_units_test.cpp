// The heights of a DEM as GDAL describes them: a scale, an offset and a
// unit (metres or feet) on the band.  The same ground stored in metres and
// stored as scaled feet gives the same sections; a unit kobu-site does not
// know is refused.
#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "site_fixture.hpp"

namespace {

using namespace site_testing;

// A hill 300 m high and 3 km wide east of the source on ground at 100 m,
// in steps of half a foot, so that either way of storing it holds the same
// heights exactly.
constexpr double halfFoot = 0.1524;
double hill(double east, double north) {
    const double metres = 100.0 + 300.0 * std::exp(-((east - 2500.0) * (east - 2500.0) + north * north) / (1500.0 * 1500.0));
    return halfFoot * std::round(metres / halfFoot);
}

// The same DEM's band given a scale, an offset and a unit after it has
// been written.
void describeBand(const std::string& path, double scale, double offset, const char* unit) {
    GDALAllRegister();
    std::unique_ptr<GDALDataset> dem(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_UPDATE));
    ASSERT_TRUE(dem);
    GDALRasterBand* band = dem->GetRasterBand(1);
    ASSERT_EQ(band->SetScale(scale), CE_None);
    ASSERT_EQ(band->SetOffset(offset), CE_None);
    ASSERT_EQ(band->SetUnitType(unit), CE_None);
}

SiteRun sectionsOf(const std::string& dem) {
    return runSite({dem, sourceArgument(), "--radius", "5", "--vertical-scale", "1", "--first", "120", "--step", "40",
                    "--contours", "7", "--receptors", "rings:1,3:8"});
}

TEST(HeightUnits, ScaledFeetGiveTheSameSectionsAsMetres) {
    TempDir dir;
    writeDem(dir.file("metres.tif"), hill);
    // Stored as (feet - 100) / 0.5: whole numbers, read back as metres by
    // (raw * 0.5 + 100) * 0.3048.
    writeDem(dir.file("feet.tif"), [](double east, double north) { return (hill(east, north) / 0.3048 - 100.0) / 0.5; });
    describeBand(dir.file("feet.tif"), 0.5, 100.0, "ft");
    const SiteRun metres = sectionsOf(dir.file("metres.tif"));
    const SiteRun feet = sectionsOf(dir.file("feet.tif"));
    ASSERT_EQ(metres.status, 0) << metres.err;
    ASSERT_EQ(feet.status, 0) << feet.err;
    EXPECT_NE(metres.out.find("TERRAIN"), std::string::npos);
    EXPECT_EQ(feet.out, metres.out);
}

// A DEM in feet that does not say so (base 3424 ft read for 1044 ft, in
// the trial): the unit assumed is named, and --dem-units states it.
TEST(HeightUnits, AnUntaggedDemIsTakenAsMetresWithANoteOrAsStated) {
    TempDir dir;
    writeDem(dir.file("metres.tif"), hill);
    writeDem(dir.file("untagged.tif"), [](double east, double north) { return hill(east, north) / 0.3048; });
    describeBand(dir.file("untagged.tif"), 1.0, 0.0, "");
    writeDem(dir.file("feet.tif"), [](double east, double north) { return hill(east, north) / 0.3048; });
    describeBand(dir.file("feet.tif"), 1.0, 0.0, "ft");
    const SiteRun metres = sectionsOf(dir.file("metres.tif"));
    ASSERT_EQ(metres.status, 0) << metres.err;
    const SiteRun assumed = sectionsOf(dir.file("untagged.tif"));
    ASSERT_EQ(assumed.status, 0) << assumed.err;
    EXPECT_NE(assumed.err.find("untagged.tif: note: the elevation model does not say in which unit its heights are: "
                               "they are taken as metres (give --dem-units ft if they are feet)"),
              std::string::npos)
        << assumed.err;
    EXPECT_EQ(metres.err.find("unit"), std::string::npos) << metres.err;
    const auto stated = [&dir](const char* dem, const char* unit) {
        return runSite({dir.file(dem), sourceArgument(), "--radius", "5", "--vertical-scale", "1", "--first", "120",
                        "--step", "40", "--contours", "7", "--receptors", "rings:1,3:8", "--dem-units", unit});
    };
    const SiteRun feet = stated("untagged.tif", "ft");
    ASSERT_EQ(feet.status, 0) << feet.err;
    EXPECT_EQ(feet.err.find("unit"), std::string::npos) << feet.err;
    EXPECT_EQ(feet.out, metres.out);
    EXPECT_EQ(stated("feet.tif", "ft").out, metres.out);
    // A statement against the band's own unit is refused.
    const SiteRun against = stated("feet.tif", "m");
    EXPECT_EQ(against.status, 2);
    EXPECT_NE(against.err.find("feet.tif: error: the elevation model's band gives its heights in \"ft\", but "
                               "--dem-units says m"),
              std::string::npos)
        << against.err;
    EXPECT_EQ(stated("feet.tif", "furlong").status, 2);
}

TEST(HeightUnits, AnUnknownUnitIsRefused) {
    TempDir dir;
    writeDem(dir.file("dem.tif"), hill);
    describeBand(dir.file("dem.tif"), 1.0, 0.0, "furlong");
    const SiteRun run = sectionsOf(dir.file("dem.tif"));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("heights are in \"furlong\", which kobu-site does not know"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

}  // namespace
