// The example site from its DEM to the analyses: make the DEM, run
// kobu-site, then the model and the post-processor on what it wrote.
#include <gtest/gtest.h>

#include <fstream>

#include "common/concentration_record.hpp"
#include "common/unformatted.hpp"
#include "post/driver.hpp"
#include "pre/preprocessor.hpp"
#include "pre/weather_generator.hpp"
#include "site_fixture.hpp"

namespace {

using namespace site_testing;
using testing_support::readFile;

// Runs the whole chain in one temporary folder, each program reading what an earlier one wrote.
// The sections made from the DEM go between a fixed head and tail to form the model's deck, and
// generated weather passes through the preprocessor to the model. The model's concentrations are
// then read directly and also ranked by the post-processor. A stage that fails stops the test, as
// the later ones need its output.
const std::string examples = std::string(KOBU_SOURCE_DIR) + "/examples/";

TEST(EndToEnd, FromTheExampleDemThroughKobuSiteKobuAndPostkobu) {
    TempDir dir;
    const auto file = [&dir](const char* name) { return dir.file(name); };
    site::writeExampleDem(file("site.tif"));

    // As examples/site-from-dem.sh runs it.
    const SiteRun run = runSite({file("site.tif"), "--source", "512000,5112000", "--radius", "10", "--pollutant", "SO2",
                                 "--stacks", examples + "dem-site/stacks.csv", "--receptors", "rings:1,2,3,5,8:16",
                                 "--hills", "--out", file("sections.txt"), "--preview", file("preview")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const std::string sections = readFile(file("sections.txt"));
    expectSectionsFit(sections);
    const std::string deck = readFile(examples + "dem-site/head.deck") + sections + readFile(examples + "dem-site/tail.deck");

    const model::Site site = loadSections(deck);
    EXPECT_EQ(site.stacks.stackCount, 4);
    const std::int32_t receptors = site.receptors.receptorCount;
    EXPECT_GT(receptors, 80);  // the rings and at least one summit
    // Five rings of 16 bearings take indices 0 to 79, so the first summit stands at 80. Names are
    // padded with blanks to 32 characters.
    EXPECT_EQ(site.receptors.receptorName[80], "HILL1                           ");

    pre::writeWeatherFile(file("weather.bin"), pre::WeatherSettings{88, 1, 3, 1988});
    ASSERT_EQ(testing_support::runWithDeck(pre::runPreprocessor, "    0    3\n", {file("weather.bin"), file("hourly.met")}).status, 0);

    const ModelRun model = runModel(deck, {file("hourly.met"), file("concentrations.bin")});
    ASSERT_EQ(model.status, 0) << model.listing;
    // No diagnostic: nothing but the run summary on standard error.
    EXPECT_EQ(model.errors.find(": warning: "), std::string::npos) << model.errors;
    EXPECT_EQ(model.errors.find(": error: "), std::string::npos) << model.errors;
    // The two searches above would also pass on an empty stream; this one needs the summary to be
    // there.
    EXPECT_NE(model.errors.find("warnings:                     0\n"), std::string::npos) << model.errors;
    EXPECT_EQ(model.listing.find("WARNING"), std::string::npos);
    EXPECT_TRUE(model.listing.ends_with("Stop - Program terminated.\r\n"));
    // The model's terrain table is kobu-site's.
    const auto table = listedTerrainTable(model.listing);
    ASSERT_EQ(table.size(), 36u);
    for (std::size_t i = 0; i < 36; ++i) {
        const auto count = static_cast<std::size_t>(site.terrain.contourCount[i]);
        // A listed row is its direction followed by the distances reached, so distance j stands at
        // 1 + j. The size is asserted first because the loop below indexes by it.
        ASSERT_EQ(table[i].size(), 1 + count);
        for (std::size_t j = 0; j < count; ++j) EXPECT_EQ(std::stof(table[i][1 + j]), site.terrain.contourDistance[i][j]);
    }

    // 72 hours of concentrations, some of them above zero.
    std::ifstream in(file("concentrations.bin"), std::ios::binary);
    common::UnformattedInput concentrations(in, 8);
    common::ConcentrationHeader header;
    // One value for each receptor of the deck, used again for every record.
    std::vector<float> values(static_cast<std::size_t>(receptors));
    int hours = 0;
    // Starting from zero, it ends above zero only if some concentration is positive.
    float largest = 0.0f;
    while (common::readConcentrationRecord(concentrations, header, values)) {
        ++hours;
        for (const float v : values) largest = std::max(largest, v);
    }
    EXPECT_EQ(hours, 72);
    EXPECT_GT(largest, 0.0f);

    char card[64];
    // The count goes right-aligned into columns 11 to 20, taken from the loaded site because the
    // number of summits depends on the terrain.
    std::snprintf(card, sizeof card, "          %10d 1000000.0\n", receptors);
    const auto post = testing_support::runWithDeck(
        post::runPostProcessor, std::string("TOPVAL    HIGHEST 1-HOUR VALUES\n              1    1    5       0.0       0.0\n") + card + "END\n",
        {file("concentrations.bin")});
    ASSERT_EQ(post.status, 0) << post.output;
    EXPECT_NE(post.output.find("RANK     RECEPTOR   CONCENTRATION"), std::string::npos);
}

}  // namespace
