// make-example-dem as the program it is: its arguments, its failure to
// write, and the example site's DEM it writes, pinned by a digest of its
// cells so that any change of the terrain shows.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "site_fixture.hpp"
#include "support/process.hpp"

namespace {

using testing_support::readFile;
using testing_support::runProcess;
using testing_support::TempDir;

// FNV-1a (64 bits) of the cells' 32-bit reals, row by row from the north.
std::uint64_t digestOfCells(GDALDataset& dem) {
    const int columns = dem.GetRasterXSize();
    std::vector<float> row(static_cast<std::size_t>(columns));
    std::uint64_t digest = 14695981039346656037ull;
    for (int r = 0; r < dem.GetRasterYSize(); ++r) {
        EXPECT_EQ(dem.GetRasterBand(1)->RasterIO(GF_Read, 0, r, columns, 1, row.data(), columns, 1, GDT_Float32, 0, 0),
                  CE_None);
        for (const float cell : row) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &cell, sizeof bits);
            for (int b = 0; b < 4; ++b) {
                digest ^= (bits >> (8 * b)) & 0xffu;
                digest *= 1099511628211ull;
            }
        }
    }
    return digest;
}

TEST(MakeExampleDem, TakesTheNameOfOneFileAndNothingElse) {
    TempDir dir;
    const std::string usage = "make-example-dem: error: give the name of the GeoTIFF to write (try --help)\n";
    const std::vector<std::vector<std::string>> refused{
        {}, {dir.file("a.tif"), dir.file("b.tif")}, {"-o"}, {"--out=" + dir.file("a.tif")}};
    for (const std::vector<std::string>& arguments : refused) {
        SCOPED_TRACE(arguments.empty() ? std::string("no argument") : arguments.front());
        EXPECT_EQ(runProcess(MAKE_EXAMPLE_DEM_PROGRAM, arguments, dir.file("out.txt"), dir.file("err.txt")), 2);
        EXPECT_EQ(readFile(dir.file("out.txt")), "");
        EXPECT_EQ(readFile(dir.file("err.txt")), usage);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.tif")));
    // A file that cannot be written: a run-time error.
    EXPECT_EQ(runProcess(MAKE_EXAMPLE_DEM_PROGRAM, {dir.file("no-folder/dem.tif")}, dir.file("out.txt"),
                         dir.file("err.txt")),
              1);
    EXPECT_TRUE(readFile(dir.file("err.txt")).starts_with("make-example-dem: error: ")) << readFile(dir.file("err.txt"));
}

// The example's DEM: 24 by 24 km of 50 m cells in UTM zone 33N around the
// stack at 512000, 5112000, heights in metres; its cells as they were when
// the example's sections and outputs were made.
TEST(MakeExampleDem, WritesTheExampleSitesElevationModel) {
    TempDir dir;
    ASSERT_EQ(runProcess(MAKE_EXAMPLE_DEM_PROGRAM, {dir.file("site.tif")}, dir.file("out.txt"), dir.file("err.txt")), 0)
        << readFile(dir.file("err.txt"));
    EXPECT_EQ(readFile(dir.file("out.txt")), "");
    EXPECT_EQ(readFile(dir.file("err.txt")), "");
    tools::useGdal();
    GDALDatasetUniquePtr dem(GDALDataset::Open(dir.file("site.tif").c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    ASSERT_TRUE(dem);
    EXPECT_EQ(dem->GetRasterXSize(), 480);
    EXPECT_EQ(dem->GetRasterYSize(), 480);
    std::array<double, 6> transform{};
    ASSERT_EQ(dem->GetGeoTransform(transform.data()), CE_None);
    EXPECT_EQ(transform, (std::array<double, 6>{500000.0, 50.0, 0.0, 5124000.0, 0.0, -50.0}));
    ASSERT_NE(dem->GetSpatialRef(), nullptr);
    EXPECT_STREQ(dem->GetSpatialRef()->GetAuthorityCode(nullptr), "32633");
    EXPECT_STREQ(dem->GetRasterBand(1)->GetUnitType(), "m");
    EXPECT_EQ(digestOfCells(*dem), 6483794373736097513ull);
}

}  // namespace
