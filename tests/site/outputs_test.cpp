// kobu-site's files as one set: the sections file, its site file and the
// preview replaced when all are made, one run at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "site_fixture.hpp"
#include "tools/outputs.hpp"

namespace {

namespace fs = std::filesystem;
using namespace site_testing;

// Takes the bytes of a successful run as the baseline, then makes two later runs end with status 2
// for different reasons and compares the files on disk with that baseline after each.
TEST(SiteOutputs, AFailedOrRefusedRunLeavesTheEarlierFilesWhole) {
    TempDir dir;
    // Flat at 100 up to e = 1000, then rising 1 in 10: e = 3000 gives 300.
    writeDem(dir.file("dem.tif"), [](double e, double) { return 100.0 + 0.1 * std::max(0.0, e - 1000.0); }, 50.0,
             6000.0);
    const std::vector<std::string> site{dir.file("dem.tif"), sourceArgument(), "--radius", "5"};
    std::vector<std::string> arguments = site;
    arguments.insert(arguments.end(), {"--out", dir.file("sections.txt")});
    const SiteRun first = runSite(arguments);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string sections = testing_support::readFile(dir.file("sections.txt"));
    const std::string siteFile = testing_support::readFile(dir.file("sections.txt.site.json"));
    // Guards the comparison below: two empty reads would also be equal.
    ASSERT_NE(siteFile.find("\"crs_epsg\""), std::string::npos);

    // Other sections, and a preview that cannot be made: the sections file of
    // the earlier run stays.
    testing_support::writeFile(dir.file("preview"), "the user's");
    // Radius 4 and a ring of receptors differ from the first run, so sections written by this run
    // would not match the baseline.
    const std::vector<std::string> failing{dir.file("dem.tif"), sourceArgument(), "--radius", "4", "--receptors",
                                           "rings:1:4", "--out", dir.file("sections.txt"), "--preview",
                                           dir.file("preview")};
    const SiteRun failed = runSite(failing);
    EXPECT_EQ(failed.status, 2);
    EXPECT_NE(failed.err.find(dir.file("preview") + " is not a folder"), std::string::npos) << failed.err;
    EXPECT_EQ(testing_support::readFile(dir.file("sections.txt")), sections);
    EXPECT_EQ(testing_support::readFile(dir.file("sections.txt.site.json")), siteFile);

    // Another run holds the files.
    tools::Outputs other(dir.file("sections.txt") + ".lock");
    // The arguments that succeeded before, so the lock held by other is what turns this run away;
    // other lives until the test ends.
    const SiteRun refused = runSite(arguments);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("the outputs are in use by another run"), std::string::npos) << refused.err;
    EXPECT_EQ(testing_support::readFile(dir.file("sections.txt")), sections);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no specified order.
    std::sort(names.begin(), names.end());
    // The exact list also catches a temporary file left behind by either unsuccessful run.
    EXPECT_EQ(names, (std::vector<std::string>{"dem.tif", "preview", "sections.txt", "sections.txt.lock",
                                               "sections.txt.site.json"}));
}

}  // namespace
