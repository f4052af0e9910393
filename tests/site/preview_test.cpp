// The previews: site.gpkg with its layers in the deck's coordinate system,
// and site.html, a self-contained page, rendered in a real browser, where
// names made of markup show as text.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <sstream>
#include <tuple>

#include "site_fixture.hpp"
#include "support/browser.hpp"
#include "support/markup.hpp"
#include "tools/text.hpp"

namespace {

using namespace site_testing;
using testing_support::domText;
using testing_support::partOf;
using testing_support::pathCommands;
using testing_support::PagePoint;
using testing_support::readFile;
using testing_support::Tag;
using testing_support::tagsOf;

// A cone 300 m high, 1.2 km in radius, 2 km east of the source, on ground
// of 100 m.
double cone(double e, double n) { return 100.0 + 300.0 * std::max(0.0, 1.0 - std::hypot(e - 2000.0, n) / 1200.0); }

// Fixture whose SetUp does one complete run of kobu-site with the preview switched on, so each
// test only inspects the files and the run it left behind. GoogleTest builds a new fixture per
// test, hence every test has its own directory and run.
class Preview : public testing::Test {
protected:
    void SetUp() override {
        // The DEM reaches 4 km on every side of the source, so the 3.5 km radius stays inside it.
        writeDem(dir.file("dem.tif"), cone, 20.0, 4000.0);
        run = runSite({dir.file("dem.tif"), sourceArgument(), "--radius", "3.5", "--vertical-scale", "1", "--first",
                       "150", "--step", "50", "--contours", "5", "--receptors", "rings:1,2.5:8", "--hills",
                       "--preview", dir.file("preview")});
        // A fatal failure in SetUp keeps the test body from running, so the tests may take the
        // preview for written.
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

    // Each receptor where its card puts it, and its height as the card
    // gives it: no 32-bit noise (997.406005859375 for 997.406).
    receptors->SetAttributeFilter(nullptr);
    receptors->ResetReading();
    const std::size_t first = run.out.find("POINTS");
    std::istringstream cards(run.out.substr(run.out.find('\n', first) + 1));
    for (OGRFeatureUniquePtr r(receptors->GetNextFeature()); r; r.reset(receptors->GetNextFeature())) {
        std::string card;
        std::getline(cards, card);
        SCOPED_TRACE(card);
        const OGRPoint* at = r->GetGeometryRef()->toPoint();
        EXPECT_EQ(at->getX(), std::stod(card.substr(10, 10)) * 1000.0);
        EXPECT_EQ(at->getY(), std::stod(card.substr(20, 10)) * 1000.0);
        EXPECT_EQ(r->GetFieldAsDouble("height"), std::stod(card.substr(30, 10)));
    }
}

TEST_F(Preview, ThePageIsSelfContained) {
    const std::string page = readFile(dir.file("preview/site.html"));
    ASSERT_FALSE(page.empty());
    // A plain substring search, so even a namespace address on the svg element would fail it.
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
    // The closing quote belongs to the pattern, so classes that merely start with dem are not
    // counted.
    for (std::size_t at = page.find("<path class=\"dem\""); at != std::string::npos; at = page.find("<path class=\"dem\"", at + 1)) ++dem;
    EXPECT_EQ(dem, 5u);
    const auto table = page.find("<table class=\"distances\">");
    // Cut out first, so that rows of other tables do not enter the count.
    const std::string distances = page.substr(table, page.find("</table>", table) - table);
    std::size_t rows = 0;
    for (std::size_t at = distances.find("<tr>"); at != std::string::npos; at = distances.find("<tr>", at + 1)) ++rows;
    // One heading row and one row per wind direction.
    EXPECT_EQ(rows, 1u + 36u);
}

TEST_F(Preview, ThePageRendersInABrowser) {
    const std::string chromium = testing_support::findChromium();
    if (chromium.empty()) GTEST_SKIP() << "no chromium on this machine: the page is not rendered";
    const std::string png = dir.file("page.png");
    ASSERT_EQ(testing_support::runChromium(chromium,
                                           "--screenshot=" + testing_support::shellQuoted(png) + " --window-size=1200,1000",
                                           dir.file("preview/site.html"), dir, "shot"),
              0)
        << readFile(dir.file("shot.err"));
    if (const char* keep = std::getenv("KOBU_KEEP_SCREENSHOT")) std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
    tools::useGdal();
    GDALDatasetUniquePtr image(GDALDataset::Open(png.c_str(), GDAL_OF_RASTER));
    ASSERT_TRUE(image) << "no screenshot: " << readFile(dir.file("shot.err"));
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

// The map's disc: its centre and radius on the page, and the pixels of a
// km of the deck.
struct Disc {
    double cx = 0, cy = 0, r = 0, pixelsPerKm = 0;
    PagePoint at(double deckX, double deckY) const {
        return {cx + (deckX - sourceX) / 1000.0 * pixelsPerKm, cy - (deckY - sourceY) / 1000.0 * pixelsPerKm};
    }
};

Disc discOf(const std::string& page, double radiusKm) {
    for (const Tag& circle : tagsOf(page, "circle"))
        if (circle["class"] == "disc")
            return {circle.number("cx"), circle.number("cy"), circle.number("r"), circle.number("r") / radiusKm};
    ADD_FAILURE() << "the map has no disc";
    return {};
}

// The contours are A, B, C, ... from the lowest: in the legend, the table's
// heading and the table's dots on the map, each with its height; the table
// on the page is the one the model reads, a dash for a contour a direction
// does not reach.
TEST_F(Preview, EachContourItsLetterAndTheTableTheModelReads) {
    const std::string page = readFile(dir.file("preview/site.html"));
    std::vector<std::string> legend;
    for (const Tag& text : tagsOf(partOf(page, "<g class=\"legend\">", "</g>"), "text"))
        if (text["x"] == "930") legend.push_back(text.text);
    EXPECT_EQ(legend, (std::vector<std::string>{"A  150.0", "B  200.0", "C  250.0", "D  300.0", "E  350.0"}));
    const std::string table = partOf(page, "<table class=\"distances\">", "</table>");
    EXPECT_NE(table.find("<tr><th>wind</th><th>towards<br>bearing</th><th>A<br>150.0</th><th>B<br>200.0</th><th>C<br>"
                         "250.0</th><th>D<br>300.0</th><th>E<br>350.0</th></tr>"),
              std::string::npos);
    const model::Site loaded = loadSections(deckAround(run.out, scaleCard("PR002", 1.0), noteSourceCard(run.err)));
    std::size_t reached = 0;
    for (std::size_t i = 0; i < 36; ++i) {
        SCOPED_TRACE("wind " + std::to_string(10 * (i + 1)));
        const std::string wind = std::to_string(10 * (i + 1));
        char bearing[8];
        std::snprintf(bearing, sizeof bearing, "%03zu", (10 * (i + 1) + 180) % 360);
        std::string row = "<tr><th>" + wind + "</th><td>" + bearing + "</td>";
        const auto count = static_cast<std::size_t>(loaded.terrain.contourCount[i]);
        for (std::size_t j = 0; j < 5; ++j) {
            char cell[32];
            std::snprintf(cell, sizeof cell, "<td>%.2f</td>", static_cast<double>(loaded.terrain.contourDistance[i][j]));
            row += j < count ? std::string(cell) : std::string("<td class=\"none\">&ndash;</td>");
            if (j < count) {
                ++reached;
                char title[64];
                std::snprintf(title, sizeof title, "<title>wind %s, contour %c: %.2f km</title>", wind.c_str(),
                              static_cast<char>('A' + j), static_cast<double>(loaded.terrain.contourDistance[i][j]));
                EXPECT_NE(page.find(title), std::string::npos) << title;
            }
        }
        EXPECT_NE(table.find(row + "</tr>"), std::string::npos) << row;
    }
    EXPECT_GE(reached, 10u);
}

// The receptors are crosses where they stand, the summit a triangle on its
// top: a ring's receptors on their bearings at their distances from the
// disc's centre, in the disc's scale.
TEST_F(Preview, ReceptorsAndSummitsAreMarkedWhereTheyStand) {
    const std::string page = readFile(dir.file("preview/site.html"));
    const std::string map = partOf(page, "<svg", "<g class=\"north\"");
    const Disc disc = discOf(page, 3.5);
    const model::Site loaded = loadSections(deckAround(run.out, scaleCard("PR002", 1.0), noteSourceCard(run.err)));
    std::size_t crosses = 0, hills = 0;
    for (const char* kind : {"receptor", "hill"}) {
        for (const Tag& path : tagsOf(map, "path")) {
            if (path["class"] != kind) continue;
            const auto commands = pathCommands(path["d"]);
            ASSERT_FALSE(commands.empty());
            // A cross's first stroke starts 3 px up and left of its centre; a
            // triangle's apex is 5 px above its summit.
            const PagePoint marked = std::string(kind) == "hill"
                                         ? PagePoint{commands[0].numbers[0], commands[0].numbers[1] + 5.0}
                                         : PagePoint{commands[0].numbers[0] + 3.0, commands[0].numbers[1] + 3.0};
            const std::string title = tagsOf(partOf(map, path["d"], "</path>"), "title").front().text;
            const auto number = static_cast<std::size_t>(std::stoi(title));
            ASSERT_GE(number, 1u);
            ASSERT_LE(number, 17u);
            const std::string name = tools::trimmed(loaded.receptors.receptorName[number - 1]);
            EXPECT_EQ(title.substr(title.find(' ') + 1, name.size()), name);
            EXPECT_EQ(std::string(kind) == "hill", name.starts_with("HILL")) << name;
            const PagePoint expected =
                disc.at(loaded.receptors.receptorX[number - 1], loaded.receptors.receptorY[number - 1]);
            EXPECT_NEAR(marked.x, expected.x, 0.06) << name;
            EXPECT_NEAR(marked.y, expected.y, 0.06) << name;
            if (name.starts_with("R")) {
                // R1KM045: 1 km on bearing 45.
                const double km = std::stod(name.substr(1));
                const double bearing = std::stod(name.substr(name.find("KM") + 2)) * std::numbers::pi / 180.0;
                EXPECT_NEAR(marked.x, disc.cx + km / 3.5 * disc.r * std::sin(bearing), 0.1) << name;
                EXPECT_NEAR(marked.y, disc.cy - km / 3.5 * disc.r * std::cos(bearing), 0.1) << name;
            }
            (std::string(kind) == "hill" ? hills : crosses) += 1;
        }
    }
    EXPECT_EQ(crosses, 16u);
    EXPECT_EQ(hills, 1u);
}

// The DEM's contours drawn simplified: far fewer vertices than GDAL's
// lines, each kept one of them, and every vertex of GDAL's within a third
// of a pixel (and the page's rounding) of the line drawn.
TEST_F(Preview, TheDemsContoursAreDrawnWithinAThirdOfAPixel) {
    const std::string page = readFile(dir.file("preview/site.html"));
    const Disc disc = discOf(page, 3.5);
    std::vector<Tag> drawn;
    for (const Tag& path : tagsOf(page, "path"))
        if (path["class"] == "dem" && path.has("d")) drawn.push_back(path);
    ASSERT_EQ(drawn.size(), 5u);
    tools::useGdal();
    GDALDatasetUniquePtr gpkg(GDALDataset::Open(dir.file("preview/site.gpkg").c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(gpkg);
    OGRLayer* contours = gpkg->GetLayerByName("dem_contours");
    for (std::size_t j = 0; j < drawn.size(); ++j) {
        SCOPED_TRACE("contour " + std::to_string(j + 1));
        // The page's lines, one for each M.
        std::vector<std::vector<PagePoint>> lines;
        for (const auto& command : pathCommands(drawn[j]["d"])) {
            if (command.letter == 'M') lines.emplace_back();
            lines.back().push_back({command.numbers[0], command.numbers[1]});
        }
        contours->SetAttributeFilter(("contour = " + std::to_string(j + 1)).c_str());
        contours->ResetReading();
        OGRFeatureUniquePtr feature(contours->GetNextFeature());
        ASSERT_TRUE(feature);
        std::vector<PagePoint> vertices;
        for (const OGRLineString* line : *feature->GetGeometryRef()->toMultiLineString())
            for (const OGRPoint& p : *line) vertices.push_back(disc.at(p.getX(), p.getY()));
        std::size_t shown = 0;
        for (const auto& line : lines) {
            shown += line.size();
            for (const PagePoint& p : line) {
                double nearest = 1e9;
                for (const PagePoint& v : vertices) nearest = std::min(nearest, std::hypot(p.x - v.x, p.y - v.y));
                EXPECT_LT(nearest, 0.08) << p.x << " " << p.y;
            }
        }
        EXPECT_LT(shown * 2, vertices.size());
        for (const PagePoint& v : vertices) {
            double nearest = 1e9;
            for (const auto& line : lines) {
                for (std::size_t k = 0; k + 1 < line.size(); ++k) {
                    const PagePoint a = line[k], b = line[k + 1];
                    const double dx = b.x - a.x, dy = b.y - a.y;
                    const double length = dx * dx + dy * dy;
                    const double t =
                        length > 0 ? std::clamp(((v.x - a.x) * dx + (v.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
                    nearest = std::min(nearest, std::hypot(v.x - a.x - t * dx, v.y - a.y - t * dy));
                }
            }
            EXPECT_LT(nearest, 1.0 / 3.0 + 0.1) << v.x << " " << v.y;
        }
    }
}

// The scale bar is a round length of about a quarter of the radius, its
// label in km, as long as that on the map's scale.
TEST(PreviewScaleBar, IsAsLongAsItsLabelOnTheMap) {
    TempDir dir;
    writeDem(dir.file("dem.tif"), cone, 500.0, 42000.0);
    for (const auto& [radius, label, km] : {std::tuple{"3.5", "0.5 km", 0.5}, std::tuple{"40", "10 km", 10.0}}) {
        SCOPED_TRACE(radius);
        const SiteRun run = runSite({dir.file("dem.tif"), sourceArgument(), "--radius", radius, "--vertical-scale", "1",
                                     "--first", "150", "--step", "50", "--preview", dir.file("preview")});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string page = readFile(dir.file("preview/site.html"));
        const Disc disc = discOf(page, std::stod(radius));
        const std::string bar = partOf(page, "<g class=\"scale\"", "</g>");
        const std::vector<Tag> halves = tagsOf(bar, "rect");
        ASSERT_EQ(halves.size(), 2u);
        EXPECT_NEAR(halves[0].number("width") + halves[1].number("width"), km * disc.pixelsPerKm, 0.11);
        const std::vector<Tag> texts = tagsOf(bar, "text");
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1].text, label);
        EXPECT_NEAR(texts[1].number("x"), km * disc.pixelsPerKm, 0.06);
        EXPECT_NE(page.find(std::string(">radius ") + radius + " km</text>"), std::string::npos);
    }
}

// The numbers around the map's circle are bearings from the source, as on a
// compass: 90 degrees to the east, where the ray of wind direction 270
// ends; the legend says what they are.
TEST_F(Preview, TheCircleIsLabelledWithBearings) {
    const std::string chromium = testing_support::findChromium();
    if (chromium.empty()) GTEST_SKIP() << "no chromium on this machine: the page is not rendered";
    const testing_support::LoadedPage page = testing_support::loadPage(chromium, dir.file("preview/site.html"), dir);
    ASSERT_EQ(page.status, 0) << page.log;
    std::map<std::string, std::pair<double, double>> labels;
    const std::string mark = "<text class=\"ray-label\" x=\"";
    for (std::size_t at = page.dom.find(mark); at != std::string::npos; at = page.dom.find(mark, at + 1)) {
        // x="X" y="Y">TEXT</text>
        const std::size_t x = at + mark.size();
        const std::size_t y = page.dom.find("y=\"", x) + 3;
        const std::size_t text = page.dom.find('>', y) + 1;
        labels[page.dom.substr(text, page.dom.find('<', text) - text)] = {std::stod(page.dom.substr(x)),
                                                                          std::stod(page.dom.substr(y))};
    }
    ASSERT_EQ(labels.size(), 36u) << page.dom.substr(0, 2000);
    // The map's centre is at 430, 430 and its circle 390 pixels in radius;
    // the labels stand 4.5 % beyond it (and 4 pixels lower, for the text's
    // height).
    const auto expectAt = [&labels](const std::string& text, double east, double south) {
        SCOPED_TRACE(text);
        ASSERT_EQ(labels.count(text), 1u);
        EXPECT_NEAR(labels[text].first, 430.0 + 407.55 * east, 0.1);
        EXPECT_NEAR(labels[text].second, 434.0 + 407.55 * south, 0.1);
    };
    expectAt("0\u00b0", 0.0, -1.0);
    expectAt("90\u00b0", 1.0, 0.0);
    expectAt("180\u00b0", 0.0, 1.0);
    expectAt("270\u00b0", -1.0, 0.0);
    EXPECT_NE(page.dom.find("around the circle: bearings from the"), std::string::npos);
    EXPECT_NE(page.dom.find("<title>the downwind ray of wind direction 270, towards bearing 90</title>"),
              std::string::npos);
}

// A DEM of cells longer one way than the other, far from its system's
// origin: the rays are sampled every half of the shorter side, whichever
// side it is, as the page says.
TEST(PreviewRays, AreSampledByHalfTheShorterSideOfTheCells) {
    TempDir dir;
    for (const auto& [width, height] : {std::pair{20.0, 40.0}, std::pair{40.0, 20.0}}) {
        SCOPED_TRACE(std::to_string(width) + " by " + std::to_string(height));
        site::SyntheticGrid grid;
        grid.crs = "EPSG:32633";
        grid.west = sourceX - 4000.0;
        grid.north = sourceY + 4000.0;
        grid.cellWidth = width;
        grid.cellHeight = height;
        grid.columns = static_cast<int>(8000.0 / width);
        grid.rows = static_cast<int>(8000.0 / height);
        site::writeSyntheticDem(dir.file("dem.tif"), grid,
                                [](double x, double y) { return cone(x - sourceX, y - sourceY); });
        const SiteRun run = runSite({dir.file("dem.tif"), sourceArgument(), "--radius", "3.5", "--vertical-scale", "1",
                                     "--preview", dir.file("preview")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(readFile(dir.file("preview/site.html"))
                      .find("<dt>Rays</dt><dd>36, to 3.5 km, sampled every 10.0 m (half the DEM's cell of 20.0 m or "
                            "less)</dd>"),
                  std::string::npos);
    }
}

// A receptor's name, a stack's code and the elevation model's file name,
// all made of markup, reach the page as text that equals them exactly: no
// element comes from them, and none is escaped twice.  (The page shows no
// stack codes; the code must only not disturb it.)
TEST(MarkupInNames, ReachesThePreviewAsTextOnly) {
    const std::string chromium = testing_support::findChromium();
    if (chromium.empty()) GTEST_SKIP() << "no chromium on this machine: the page is not rendered";
    const std::string name = "<script>x</script>&\"<b>";
    // A file's name holds no "/"; "&amp;" in it must stay as typed.
    const std::string stem = "<script>x&\"<b>'<&\">&amp;";
    TempDir dir;
    const std::string dem = dir.file(stem + ".tif");
    writeDem(dem, cone, 20.0, 4000.0);
    testing_support::writeFile(dir.file("receptors.csv"), "x,y,name\n501000,5000000," + name + "\n");
    testing_support::writeFile(dir.file("stacks.csv"), "<&\">,100,3,15,420,100\n");
    const SiteRun run = runSite({dem, sourceArgument(), "--radius", "3.5", "--receptors", dir.file("receptors.csv"),
                                 "--stacks", dir.file("stacks.csv"), "--preview", dir.file("preview")});
    ASSERT_EQ(run.status, 0) << run.err;
    const testing_support::LoadedPage page = testing_support::loadPage(chromium, dir.file("preview/site.html"), dir);
    ASSERT_EQ(page.status, 0) << page.log;
    const std::string& dom = page.dom;
    ASSERT_NE(dom.find("<table class=\"receptors\">"), std::string::npos) << "the page did not load whole";
    EXPECT_TRUE(page.console.empty()) << page.log;
    testing_support::expectNoMarkupFromNames(dom);
    // The receptor on the map and in the table of receptors.
    EXPECT_NE(dom.find("<title>1 " + domText(name) + ": "), std::string::npos);
    EXPECT_NE(dom.find("<td class=\"name\">" + domText(name) + "</td>"), std::string::npos);
    // The elevation model's name in the title and the heading, its path in
    // the summary.
    EXPECT_NE(dom.find("<title>kobu-site: " + domText(stem + ".tif") + "</title>"), std::string::npos);
    EXPECT_NE(dom.find("<h1>The site from " + domText(stem + ".tif") + ": "), std::string::npos);
    EXPECT_NE(dom.find("<dd>" + domText(dem) + "</dd>"), std::string::npos);
}

}  // namespace
