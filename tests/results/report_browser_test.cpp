// The report in a real browser: headless Chromium loads the example's
// report, which must raise no console message (a blocked resource, a
// malformed page), hold one marker per receptor in its DOM, and print to a
// PNG that is neither blank nor cut.  Skipped when Chromium is missing:
// KOBU_CHROMIUM names it, or chromium (Debian package chromium) is on PATH.
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "results_fixture.hpp"

namespace {

using namespace results_testing;
namespace fs = std::filesystem;

std::string findChromium() {
    if (const char* named = std::getenv("KOBU_CHROMIUM"); named && *named) return access(named, X_OK) == 0 ? named : "";
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        for (const char* name : {"chromium", "chromium-browser", "google-chrome", "google-chrome-stable"}) {
            const fs::path candidate = fs::path(dir) / name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
    }
    return "";
}

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        chromium = findChromium();
        if (chromium.empty())
            GTEST_SKIP() << "Chromium not found: install the Debian package chromium or set KOBU_CHROMIUM";
        report = exampleReport(dir);
        page = "file://" + report.folder + "/report.html";
    }
    // Runs Chromium headless on the report with `options`; its standard
    // output and error go to files of the test's folder.
    int chromiumRun(const std::string& options, const std::string& name) {
        std::string command = fs::exists("/usr/bin/timeout") ? "/usr/bin/timeout 180 " : "";
        command += shellQuoted(chromium) +
                   " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                   " --disable-component-update --disable-sync --hide-scrollbars --user-data-dir=" +
                   shellQuoted(dir.file("profile-" + name));
        if (geteuid() == 0) command += " --no-sandbox";
        command += " " + options + " " + shellQuoted(page) + " > " + shellQuoted(dir.file(name + ".out")) + " 2> " +
                   shellQuoted(dir.file(name + ".err"));
        return std::system(command.c_str());
    }
    TempDir dir;
    std::string chromium;
    ExampleReport report;
    std::string page;
};

TEST_F(Browser, LoadsWithoutErrorsAndHoldsOneMarkerPerReceptor) {
    ASSERT_EQ(chromiumRun("--enable-logging=stderr --v=0 --dump-dom", "dom"), 0) << readFile(dir.file("dom.err"));
    const std::string dom = readFile(dir.file("dom.out"));
    ASSERT_NE(dom.find("id=\"end-of-report\""), std::string::npos) << "the page did not load whole";
    // Every console message (a resource the page's policy blocked, a fault
    // of the page) is a failure.
    std::istringstream log(readFile(dir.file("dom.err")));
    std::string line;
    while (std::getline(log, line)) EXPECT_EQ(line.find(":CONSOLE"), std::string::npos) << line;
    std::size_t markers = 0;
    const std::string marker = "class=\"receptor\"";
    for (std::size_t at = dom.find(marker); at != std::string::npos; at = dom.find(marker, at + 1)) ++markers;
    EXPECT_EQ(markers, static_cast<std::size_t>(report.receptors));
}

TEST_F(Browser, PrintsToAnImageThatIsNeitherBlankNorCut) {
    const std::string png = dir.file("report.png");
    ASSERT_EQ(chromiumRun("--window-size=1280,16000 --screenshot=" + shellQuoted(png), "shot"), 0)
        << readFile(dir.file("shot.err"));
    GDALAllRegister();
    std::unique_ptr<GDALDataset> image(GDALDataset::FromHandle(GDALOpen(png.c_str(), GA_ReadOnly)));
    ASSERT_TRUE(image) << "not a PNG GDAL can read";
    ASSERT_GE(image->GetRasterCount(), 3);
    const int width = image->GetRasterXSize(), height = image->GetRasterYSize();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    int bands[] = {1, 2, 3};
    ASSERT_EQ(image->RasterIO(GF_Read, 0, 0, width, height, rgb.data(), width, height, GDT_Byte, 3, bands, 3,
                              static_cast<GSpacing>(width) * 3, 1, nullptr),
              CE_None);
    const auto pixel = [&](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return (rgb[at] << 16) | (rgb[at + 1] << 8) | rgb[at + 2];
    };
    // The page's last element, a bar of its own colour (#0b6e4f), lies
    // within the image, and below it the page has ended: the last row is all
    // background.
    const int endColour = 0x0b6e4f;
    int lastEndRow = -1;
    for (int y = 0; y < height; ++y) {
        int n = 0;
        for (int x = 0; x < width; x += 4) n += pixel(x, y) == endColour ? 1 : 0;
        if (n > width / 8) lastEndRow = y;
    }
    ASSERT_GE(lastEndRow, 0) << "the end of the report is not in the image: the page is cut";
    const int background = pixel(0, height - 1);
    for (int x = 0; x < width; ++x) ASSERT_EQ(pixel(x, height - 1), background) << "the last row is not empty";
    EXPECT_LT(lastEndRow, height - 10);
    // Not blank: the maps and charts give many colours, and the first screen
    // is mostly not background.
    std::set<int> colours;
    std::size_t drawn = 0, sampled = 0;
    for (int y = 0; y < std::min(height, 1400); y += 3) {
        for (int x = 0; x < width; x += 3) {
            const int c = pixel(x, y);
            colours.insert(c);
            ++sampled;
            drawn += c != background && c != 0xffffff ? 1 : 0;
        }
    }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_GT(drawn, sampled / 10);
}

}  // namespace
