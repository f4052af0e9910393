// The GeoPackage, GeoTIFF and GeoJSON files read back with GDAL: layer
// names, feature counts, attribute values, the coordinate system, and grids
// and isopleths of a field whose true values are known (a plane, which
// linear interpolation reproduces exactly).
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "results_fixture.hpp"
#include "support/markup.hpp"

namespace {

using namespace results_testing;

// 21 receptors: a 5 x 5 grid of 1 km steps around the source without its
// corners, so that the grid's corners lie outside their outline.
std::vector<std::pair<double, double>> receptorKilometres() {
    std::vector<std::pair<double, double>> points;
    // The rows run from south to north and each from west to east, so the first point is (-1, -2)
    // and not (0, 0). A point's place in this list plus one is its receptor number, which the
    // tests below use to find it again.
    for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i)
            if (std::abs(i) != 2 || std::abs(j) != 2) points.emplace_back(i, j);
    return points;
}

// The field, ug/m3, at metres from the source.
double plane(double x, double y) { return 100.0 + 20.0 * x / 1000.0 + 10.0 * y / 1000.0; }

// GDAL hands out datasets that must be closed through its own call, not deleted by the smart
// pointer's default. A unique_ptr skips its deleter when it holds null, so a file that failed to
// open needs no check here.
struct DatasetCloser {
    void operator()(GDALDataset* dataset) const { GDALClose(GDALDataset::ToHandle(dataset)); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

// The flags say whether a path is opened as vector or raster data. Registering the drivers again
// on a later call does no harm, so callers need no setup of their own.
Dataset open(const std::string& path, unsigned flags) {
    GDALAllRegister();
    // A failed open comes back as a null Dataset and not as an exception, so callers test the
    // result before they use it.
    return Dataset(GDALDataset::FromHandle(GDALOpenEx(path.c_str(), flags | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
}

class PlaneField : public ::testing::TestWithParam<bool> {
protected:
    bool projected() const { return GetParam(); }
    // Must agree with the --origin argument in SetUp: the tests take this off the coordinates they
    // read before they compare them with the plane.
    double originX() const { return projected() ? 500000.0 : 0.0; }
    double originY() const { return projected() ? 4500000.0 : 0.0; }

    void SetUp() override {
        const auto points = receptorKilometres();
        writeFile(dir.file("plane.deck"), deckWithReceptors(points));
        std::vector<float> chi;
        for (const auto& [x, y] : points) chi.push_back(static_cast<float>(plane(x * 1000.0, y * 1000.0) * 1e-6));
        writeConcentrations(dir.file("plane.conc"), {chi});
        std::vector<std::string> arguments{dir.file("plane.deck"), dir.file("plane.conc"), "--out", dir.file("out"),
                                           "--averages", "1", "--ranks", "1", "--levels", "70,100,130",
                                           "--formats", "gpkg,tiff,geojson,html"};
        if (projected()) arguments.insert(arguments.end(), {"--crs", "EPSG:32633", "--origin", "500000,4500000"});
        const Outcome run = runResults(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    void expectTheSystem(const OGRSpatialReference* srs) const {
        ASSERT_NE(srs, nullptr);
        if (projected()) {
            ASSERT_NE(srs->GetAuthorityCode(nullptr), nullptr);
            EXPECT_STREQ(srs->GetAuthorityCode(nullptr), "32633");
        } else {
            EXPECT_TRUE(srs->IsLocal());
            EXPECT_NE(std::string(srs->GetName()).find("metres east and north of the source"), std::string::npos);
        }
    }
    TempDir dir;
};

TEST_P(PlaneField, GeoPackageLayersHoldTheSiteAndItsIsopleths) {
    const Dataset package = open(dir.file("out/results.gpkg"), GDAL_OF_VECTOR);
    ASSERT_TRUE(package);
    std::set<std::string> names;
    for (int k = 0; k < package->GetLayerCount(); ++k) names.insert(package->GetLayer(k)->GetName());
    EXPECT_EQ(names, (std::set<std::string>{"receptors", "stacks", "terrain", "iso_avg1h_rank1", "iso_period",
                                            "iso_daymax1h_rank1"}));

    OGRLayer* receptors = package->GetLayerByName("receptors");
    ASSERT_EQ(receptors->GetFeatureCount(), 21);
    expectTheSystem(receptors->GetSpatialRef());
    const auto points = receptorKilometres();
    receptors->ResetReading();
    for (auto& feature : *receptors) {
        const int number = feature->GetFieldAsInteger("receptor");
        ASSERT_GE(number, 1);
        const auto [kx, ky] = points[static_cast<std::size_t>(number - 1)];
        const OGRPoint* point = feature->GetGeometryRef()->toPoint();
        EXPECT_DOUBLE_EQ(point->getX(), originX() + kx * 1000.0);
        EXPECT_DOUBLE_EQ(point->getY(), originY() + ky * 1000.0);
        EXPECT_NEAR(feature->GetFieldAsDouble("avg1h_rank1_ugm3"), plane(kx * 1000.0, ky * 1000.0), 1e-4);
        EXPECT_STREQ(feature->GetFieldAsString("avg1h_rank1_date"), "hour 1");
        EXPECT_STREQ(feature->GetFieldAsString("name"), ("POINT " + std::to_string(number)).c_str());
    }
    // The stack with each of its values in its own field, at the source.
    OGRLayer* stacks = package->GetLayerByName("stacks");
    ASSERT_EQ(stacks->GetFeatureCount(), 1);
    expectTheSystem(stacks->GetSpatialRef());
    stacks->ResetReading();
    const OGRFeatureUniquePtr stack(stacks->GetNextFeature());
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->GetFieldAsInteger("stack"), 1);
    EXPECT_STREQ(stack->GetFieldAsString("code"), "STK");
    const std::vector<std::pair<const char*, double>> values{{"height_m", 50.0},          {"diameter_m", 2.0},
                                                             {"exit_velocity_ms", 10.0},  {"gas_temperature_k", 400.0},
                                                             {"emission_gs", 100.0},      {"base_elevation_m", 0.0}};
    for (const auto& [field, value] : values) EXPECT_EQ(stack->GetFieldAsDouble(field), value) << field;
    EXPECT_EQ(stack->GetGeometryRef()->toPoint()->getX(), originX());
    EXPECT_EQ(stack->GetGeometryRef()->toPoint()->getY(), originY());
    EXPECT_EQ(package->GetLayerByName("terrain")->GetFeatureCount(), 0);

    // Each isopleth lies where the field has its level, inside the receptors' outline.
    OGRLayer* isopleths = package->GetLayerByName("iso_avg1h_rank1");
    expectTheSystem(isopleths->GetSpatialRef());
    std::set<double> levels;
    std::size_t vertices = 0;
    isopleths->ResetReading();
    for (auto& feature : *isopleths) {
        const double level = feature->GetFieldAsDouble("level_ugm3");
        levels.insert(level);
        for (const OGRLineString* line : *feature->GetGeometryRef()->toMultiLineString()) {
            for (int i = 0; i < line->getNumPoints(); ++i, ++vertices) {
                const double x = line->getX(i) - originX(), y = line->getY(i) - originY();
                // Exact inside; within the field's change over one 20 m cell
                // where the line meets the outline.
                const bool nearOutline = std::abs(x) > 1980.0 || std::abs(y) > 1980.0 ||
                                         std::abs(x) + std::abs(y) > 3000.0 - 29.0;
                EXPECT_NEAR(plane(x, y), level, nearOutline ? 0.45 : 1e-3) << x << " " << y;
                EXPECT_LE(std::abs(x), 2000.0 + 1e-6);
                EXPECT_LE(std::abs(y), 2000.0 + 1e-6);
                EXPECT_LE(std::abs(x) + std::abs(y), 3000.0 + 1e-6);  // the outline cuts the corners
            }
        }
    }
    EXPECT_EQ(levels, (std::set<double>{70.0, 100.0, 130.0}));
    EXPECT_GT(vertices, 10u);
}

// The report's site map draws each level's isopleth as a path of its own,
// the lowest level first: for the plane, three parallel straight lines
// (2 x - y the same along each, x and y on the page, away from the
// outline, where the cells cross it), equally far apart as their levels
// are.
TEST_P(PlaneField, TheReportDrawsEachLevelsIsoplethOnItsOwn) {
    const std::string html = readFile(dir.file("out/report.html"));
    const std::string map = testing_support::partOf(html, "id=\"site-map\"", "</svg>");
    std::vector<double> offsets;
    for (const testing_support::Tag& path : testing_support::tagsOf(map, "path")) {
        if (path["stroke"] != "#7f1d1d" || path["stroke-width"] != "0.9") continue;
        const auto points = testing_support::pathPoints(path["d"]);
        ASSERT_GE(points.size(), 8u);
        const std::size_t quarter = points.size() / 4;
        const double offset = 2.0 * points[2 * quarter].x - points[2 * quarter].y;
        for (std::size_t k = quarter; k < points.size() - quarter; ++k)
            EXPECT_NEAR(2.0 * points[k].x - points[k].y, offset, 0.05) << offsets.size();
        offsets.push_back(offset);
    }
    ASSERT_EQ(offsets.size(), 3u);
    EXPECT_GT(offsets[1] - offsets[0], 10.0);
    EXPECT_NEAR(offsets[2] - offsets[1], offsets[1] - offsets[0], 0.1);
}

TEST_P(PlaneField, GeoTiffIsNorthUpWithTheFieldInsideAndNoDataOutside) {
    const Dataset tiff = open(dir.file("out/grids/avg1h_rank1.tif"), GDAL_OF_RASTER);
    ASSERT_TRUE(tiff);
    expectTheSystem(tiff->GetSpatialRef());
    // In GDAL's order, entries 0 and 3 are the x and y of the top left corner, 1 is the cell's
    // width and 5 its height, which is negative where the first row is the northernmost.
    double transform[6];
    ASSERT_EQ(tiff->GetGeoTransform(transform), CE_None);
    EXPECT_GT(transform[1], 0.0);
    EXPECT_LT(transform[5], 0.0);
    EXPECT_DOUBLE_EQ(transform[1], 20.0);  // 4 km over at least 200 cells
    // The corner lies one 20 m cell beyond the outline's 2000 m, to the west here and to the north
    // below, so the raster has a border of cells without data.
    EXPECT_DOUBLE_EQ(transform[0], originX() - 2020.0);
    EXPECT_DOUBLE_EQ(transform[3], originY() + 2020.0);
    GDALRasterBand* band = tiff->GetRasterBand(1);
    EXPECT_STREQ(band->GetUnitType(), "ug/m3");
    // GDAL returns a number even for a band without a no-data value, so this flag is what shows
    // that -9999 was really set.
    int hasNoData = 0;
    EXPECT_EQ(band->GetNoDataValue(&hasNoData), -9999.0);
    EXPECT_TRUE(hasNoData);
    const int columns = tiff->GetRasterXSize(), rows = tiff->GetRasterYSize();
    std::vector<float> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    // Reads the whole band at its own size, with the rows packed one after another. That is why a
    // cell is found below at row times columns plus column.
    ASSERT_EQ(band->RasterIO(GF_Read, 0, 0, columns, rows, cells.data(), columns, rows, GDT_Float32, 0, 0, nullptr),
              CE_None);
    std::size_t inside = 0, outside = 0;
    // A sample of one row and one column in seven is enough for a plane and keeps the test quick.
    for (int row = 0; row < rows; row += 7) {
        for (int column = 0; column < columns; column += 7) {
            // The half moves from a cell's edge to its centre, where its value holds: column 0 is
            // at -2020 + 10 = -2010 m. In the next line the step is negative, so y falls from 2010
            // m as the rows go down.
            const double x = transform[0] + (column + 0.5) * transform[1] - originX();
            const double y = transform[3] + (row + 0.5) * transform[5] - originY();
            const float value = cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                                      static_cast<std::size_t>(column)];
            // The outline: |x| and |y| up to 2 km, |x| + |y| up to 3 km.
            if (std::abs(x) < 1990.0 && std::abs(y) < 1990.0 && std::abs(x) + std::abs(y) < 2980.0) {
                EXPECT_NEAR(value, plane(x, y), 1e-3) << x << " " << y;
                ++inside;
            } else if (std::abs(x) > 2000.0 || std::abs(y) > 2000.0 || std::abs(x) + std::abs(y) > 3020.0) {
                // Cells whose centres lie in the narrow band between the two conditions are
                // checked by neither, since the outline runs through or close to them.
                EXPECT_EQ(value, -9999.0f) << x << " " << y;
                ++outside;
            }
        }
    }
    // Without these counts the loops would also pass if no cell had met either condition.
    EXPECT_GT(inside, 100u);
    EXPECT_GT(outside, 10u);
}

TEST_P(PlaneField, GeoJsonReceptorsForTheWeb) {
    const Dataset json = open(dir.file("out/receptors.geojson"), GDAL_OF_VECTOR);
    ASSERT_TRUE(json);
    OGRLayer* layer = json->GetLayer(0);
    ASSERT_EQ(layer->GetFeatureCount(), 21);
    layer->ResetReading();
    // Features come in receptor order, so the first is the one at (-1, -2) km. The pointer owns
    // the feature, which GDAL hands over to the caller.
    OGRFeatureUniquePtr first(layer->GetNextFeature());
    ASSERT_TRUE(first);
    const OGRPoint* point = first->GetGeometryRef()->toPoint();
    if (projected()) {
        // Longitude and latitude: 500 km east in UTM zone 33 is its central meridian, 15 degrees east.
        EXPECT_NEAR(point->getX(), 15.0, 0.05);
        // The northing is 4500 km less 2 km, and a degree of latitude is about 111 km, which gives
        // roughly 40.6. The point's 1 km west of the meridian is only about 0.012 degrees, inside
        // the tolerance above.
        EXPECT_NEAR(point->getY(), 40.6, 0.1);
    } else {
        EXPECT_DOUBLE_EQ(point->getX(), -1000.0);
        EXPECT_DOUBLE_EQ(point->getY(), -2000.0);
    }
    // The plane gives 100 - 20 - 20 = 60 here, whichever coordinates the file uses.
    EXPECT_NEAR(first->GetFieldAsDouble("avg1h_rank1_ugm3"), plane(-1000.0, -2000.0), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(LocalAndProjected, PlaneField, ::testing::Bool(),
                         [](const auto& suite) { return suite.param ? "Epsg32633" : "LocalMetres"; });

}  // namespace

namespace {

// A receptor 8.152 km east of the source is at 8152.00048828125 m in 32
// bits: the receptors layer places it, as its x and y say, to the
// centimetre, in the local system and in a projected one.
TEST(Attributes, ReceptorsLieWhereTheirCoordinatesSay) {
    TempDir dir;
    writeFile(dir.file("site.deck"), deckWithReceptors({{8.152, 0.765}, {-1.848, 0.0}, {0.0, -8.152}}));
    writeConcentrations(dir.file("site.conc"), {{1e-5f, 2e-5f, 3e-5f}});
    for (const bool projected : {false, true}) {
        std::vector<std::string> arguments{dir.file("site.deck"), dir.file("site.conc"), "--out", dir.file("out"),
                                           "--formats", "gpkg"};
        if (projected) arguments.insert(arguments.end(), {"--crs", "EPSG:32633", "--origin", "512300.5,4476800.25"});
        ASSERT_EQ(runResults(arguments).status, 0);
        const double x0 = projected ? 512300.5 : 0.0, y0 = projected ? 4476800.25 : 0.0;
        const std::vector<std::pair<double, double>> expected{
            {x0 + 8152.0, y0 + 765.0}, {x0 - 1848.0, y0}, {x0, y0 - 8152.0}};
        const Dataset package = open(dir.file("out/results.gpkg"), GDAL_OF_VECTOR);
        ASSERT_TRUE(package);
        OGRLayer* receptors = package->GetLayerByName("receptors");
        for (auto& feature : *receptors) {
            const auto [x, y] = expected[static_cast<std::size_t>(feature->GetFieldAsInteger("receptor") - 1)];
            const OGRPoint* point = feature->GetGeometryRef()->toPoint();
            EXPECT_EQ(point->getX(), x);
            EXPECT_EQ(point->getY(), y);
            EXPECT_EQ(feature->GetFieldAsDouble("x"), x);
            EXPECT_EQ(feature->GetFieldAsDouble("y"), y);
        }
    }
}

// Receptors at three corners of a square of 4 km, the field 100 ug/m3 at
// the right angle and rising 20 per km along both legs: its level 100.2 m
// cuts the corner 10 m from it, within one cell of the grid, a line of two
// points only once clipped; it is kept, and every line lies within the
// outline.
TEST(Isopleths, ALineOfTwoPointsAcrossACornerIsKept) {
    TempDir dir;
    const std::vector<std::pair<double, double>> corners{{0, 0}, {4, 0}, {0, 4}};
    writeFile(dir.file("corner.deck"), deckWithReceptors(corners));
    std::vector<float> chi;
    for (const auto& [x, y] : corners) chi.push_back(static_cast<float>((100.0 + 20.0 * x + 20.0 * y) * 1e-6));
    writeConcentrations(dir.file("corner.conc"), {chi});
    const Outcome run = runResults({dir.file("corner.deck"), dir.file("corner.conc"), "--out", dir.file("out"),
                                    "--averages", "1", "--ranks", "1", "--levels", "100.2,150", "--formats", "gpkg"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Dataset package = open(dir.file("out/results.gpkg"), GDAL_OF_VECTOR);
    ASSERT_TRUE(package);
    OGRLayer* isopleths = package->GetLayerByName("iso_avg1h_rank1");
    ASSERT_NE(isopleths, nullptr);
    std::map<double, std::vector<std::vector<std::pair<double, double>>>> lines;
    isopleths->ResetReading();
    for (auto& feature : *isopleths) {
        for (const OGRLineString* line : *feature->GetGeometryRef()->toMultiLineString()) {
            auto& points = lines[feature->GetFieldAsDouble("level_ugm3")].emplace_back();
            for (const OGRPoint& p : *line) {
                points.emplace_back(p.getX(), p.getY());
                EXPECT_GE(p.getX(), -1e-6);
                EXPECT_GE(p.getY(), -1e-6);
                EXPECT_LE(p.getX() + p.getY(), 4000.0 + 1e-6);
            }
        }
    }
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[100.2].size(), 1u);
    const auto& corner = lines[100.2].front();
    ASSERT_EQ(corner.size(), 2u);
    EXPECT_NEAR(corner[0].first + corner[0].second, 10.0, 1e-3);
    EXPECT_NEAR(corner[1].first + corner[1].second, 10.0, 1e-3);
    EXPECT_NEAR(std::abs(corner[0].first - corner[1].first), 10.0, 1e-3);
}

// Three receptors on one straight line leave nothing to interpolate over. The run should still
// succeed, say so in a note, and write what needs no area: the receptors' layer and the report.
TEST(Grids, NoneWhenTheReceptorsEncloseNoArea) {
    TempDir dir;
    writeFile(dir.file("line.deck"), deckWithReceptors({{1, 1}, {2, 2}, {3, 3}}));
    writeConcentrations(dir.file("line.conc"), {{1e-5f, 2e-5f, 3e-5f}});
    const Outcome run = runResults({dir.file("line.deck"), dir.file("line.conc"), "--out", dir.file("out")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("note: the receptors enclose no area"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/grids/avg1h_rank1.tif")));
    const Dataset package = open(dir.file("out/results.gpkg"), GDAL_OF_VECTOR);
    ASSERT_TRUE(package);
    EXPECT_EQ(package->GetLayerByName("receptors")->GetFeatureCount(), 3);
    // GDAL returns null for a layer that does not exist, so this shows that the layer was left out
    // and not merely written empty.
    EXPECT_EQ(package->GetLayerByName("iso_avg1h_rank1"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/report.html")));
}


// Every file as its bytes, by its name in the folder; the GeoPackage (whose
// tables note when each layer was written) as its layers: name, then each
// feature's fields and geometry, in order.
std::map<std::string, std::string> outputsOf(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // Names relative to the folder, with forward slashes on every platform, let the results of
        // two folders be compared by key.
        const std::string name = std::filesystem::relative(entry.path(), folder).generic_string();
        if (name != "results.gpkg") {
            files[name] = readFile(entry.path().string());
            continue;
        }
        const Dataset package = open(entry.path().string(), GDAL_OF_VECTOR);
        std::string layers;
        // A package that does not open gives an empty text instead of a crash, and the comparison
        // with the reference then shows it.
        for (int k = 0; package && k < package->GetLayerCount(); ++k) {
            OGRLayer* layer = package->GetLayer(k);
            layers += std::string("layer ") + layer->GetName() + "\n";
            layer->ResetReading();
            for (auto& feature : *layer) {
                // The bar after each field keeps neighbours apart, so that 1 and 23 do not read
                // the same as 12 and 3.
                for (int f = 0; f < feature->GetFieldCount(); ++f) layers += feature->GetFieldAsString(f) + std::string("|");
                if (const OGRGeometry* geometry = feature->GetGeometryRef()) layers += geometry->exportToWkt();
                layers += "\n";
            }
        }
        files[name] = layers;
    }
    return files;
}

// The maps are made side by side: on one thread and on every thread
// kobu-results writes the same files (the GeoPackage's layers the same and
// in the same order), and lists them in the same order.
TEST(Threads, EveryThreadCountWritesTheSameFiles) {
    TempDir dir;
    const auto points = receptorKilometres();
    writeFile(dir.file("hill.deck"), deckWithReceptors(points));
    // 48 hours of a hill that moves and grows, so that every map differs.
    std::vector<std::vector<float>> records;
    for (int hour = 0; hour < 48; ++hour) {
        std::vector<float> chi;
        for (const auto& [x, y] : points) {
            const double dx = x - std::cos(hour * 0.3), dy = y - std::sin(hour * 0.2);
            chi.push_back(static_cast<float>((20.0 + hour) * std::exp(-(dx * dx + dy * dy)) * 1e-6));
        }
        records.push_back(chi);
    }
    writeConcentrations(dir.file("hill.conc"), records);
    const auto run = [&](const std::string& out, std::size_t threads) {
        const ThreadLimit limit(threads);
        const Outcome outcome = runResults({dir.file("hill.deck"), dir.file("hill.conc"), "--out", dir.file(out),
                                            "--averages", "1,3,8", "--ranks", "3", "--threshold", "30"});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return outcome;
    };
    const Outcome one = run("one", 1);
    const auto expected = outputsOf(dir.file("one"));
    ASSERT_GT(expected.count("grids/avg3h_rank2.tif"), 0u);
    ASSERT_NE(expected.at("results.gpkg").find("layer iso_avg8h_rank3\n1|"), std::string::npos);
    for (std::size_t threads : {2u, 3u, 16u}) {
        const std::string out = "threads" + std::to_string(threads);
        const Outcome many = run(out, threads);
        std::string listed = many.out;
        const std::string folder = dir.file(out);
        for (std::size_t at; (at = listed.find(folder)) != std::string::npos;) listed.replace(at, folder.size(), dir.file("one"));
        EXPECT_EQ(listed, one.out) << threads << " threads";
        const auto written = outputsOf(folder);
        ASSERT_EQ(written.size(), expected.size()) << threads << " threads";
        for (const auto& [name, bytes] : expected) EXPECT_TRUE(written.at(name) == bytes) << name << " on " << threads << " threads";
    }
}

}  // namespace
