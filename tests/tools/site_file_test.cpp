// The site file kobu-site writes and kobu-results reads: what is written
// reads back the same, to the last bit of the origin; what is not a site
// file is refused with its name.
#include "tools/site_file.hpp"

#include <gtest/gtest.h>

namespace {

TEST(SiteFile, ReadsBackWhatIsWritten) {
    tools::SiteFile site;
    site.crsEpsg = 32633;
    site.crsWkt = "PROJCRS[\"WGS 84 / UTM zone 33N\"]";
    site.originEasting = 512000.123456789;
    site.originNorthing = 5112000.987654321;
    site.dem = "dem \"1\".tif";
    site.demUnits = "ft";
    site.receptors = {{1, "ring", "R 1KM 10"}, {2, "hill", "HILL 2"}};
    const std::string text = tools::siteFileText(site);
    const tools::SiteFile back = tools::parseSiteFile(text, "x.site.json");
    EXPECT_EQ(back.crsEpsg, site.crsEpsg);
    EXPECT_EQ(back.crsWkt, site.crsWkt);
    EXPECT_EQ(back.originEasting, site.originEasting);
    EXPECT_EQ(back.originNorthing, site.originNorthing);
    EXPECT_EQ(back.dem, site.dem);
    EXPECT_EQ(back.demUnits, "ft");
    EXPECT_EQ(back.receptors, site.receptors);

    // A local system has no code.
    site.crsEpsg.reset();
    site.crsWkt.clear();
    EXPECT_FALSE(tools::parseSiteFile(tools::siteFileText(site), "x").crsEpsg);
}

TEST(SiteFile, RefusesWhatIsNotASiteFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"not json at all", "x.site.json: not a JSON file"},
        {"{\"format\": \"something else\"}", "x.site.json: not a site file of kobu-site"},
        {"{\"format\": \"kobu-site site file 1\", \"origin\": [1]}", "x.site.json: \"origin\" must be"},
        {"{\"format\": \"kobu-site site file 1\", \"origin\": [1, \"north\"]}", "x.site.json: \"origin\" must be"},
        {"{\"format\": \"kobu-site site file 1\", \"origin\": [1, 2], \"dem_units\": \"yd\"}",
         "x.site.json: \"dem_units\" must be"},
    };
    for (const auto& [text, message] : cases) {
        try {
            tools::parseSiteFile(text, "x.site.json");
            ADD_FAILURE() << text;
        } catch (const tools::SiteFileError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << error.what();
        }
    }
}

}  // namespace
