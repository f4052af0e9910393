#include "post/driver.hpp"

#include <gtest/gtest.h>

#include "post_fixture.hpp"

namespace {

using post_testing::openingLines;
using post_testing::record;
using post_testing::runPost;
using testing_support::lines;
using testing_support::TempDir;

std::vector<std::string> withOpening(std::vector<std::string> rest) {
    std::vector<std::string> all = openingLines();
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

TEST(PostDriver, EmptyDeckGivesBannerPageOneAndTheStop) {
    const auto result = runPost("");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.substr(0, 5), "\r\n\f\b ");
    EXPECT_EQ(lines(result.output), withOpening({"Stop - Program terminated."}));
}

TEST(PostDriver, EndCardsAndSkippedCards) {
    struct Case {
        const char* deck;
        std::vector<std::string> after;  // the lines after the opening
    };
    const std::vector<Case> cases{
        {"9999\n9999\nEND\n", {"Stop - Program terminated."}},
        {"END \nPEAK\n", {"Stop - Program terminated."}},
        {"9999 anything\r\nEND of the deck\r\n", {"Stop - Program terminated."}},
        {"ENDS\nPEAK\n", {"", "  KEYWORD NOT AMONG THOSE EXPECTED: ENDS", "Stop - Program terminated."}},
        {"peak\n", {"", "  KEYWORD NOT AMONG THOSE EXPECTED: peak", "Stop - Program terminated."}},
        {"\n", {"", "  KEYWORD NOT AMONG THOSE EXPECTED:     ", "Stop - Program terminated."}},
        {"PE\n", {"", "  KEYWORD NOT AMONG THOSE EXPECTED: PE  ", "Stop - Program terminated."}},
    };
    for (const Case& c : cases) {
        const auto result = runPost(c.deck);
        EXPECT_EQ(result.status, 0) << c.deck;
        EXPECT_EQ(lines(result.output), withOpening(c.after)) << c.deck;
    }
}

TEST(PostDriver, PageNumbersBeyondThreeDigitsShowAsterisks) {
    std::ostringstream out;
    records::Listing listing(out);
    listing.setPageHeader(post::writePageHeader);
    listing.pageNumber = 998;
    listing.startPage();
    listing.startPage();
    const std::string page999 = post_testing::pageHeader(999);
    const std::string page1000 = page999.substr(0, page999.size() - 3) + "***";
    EXPECT_EQ(lines(out.str()), (std::vector<std::string>{"", page999, "", page1000}));
    EXPECT_EQ(listing.lineCount, 3);
}

}  // namespace
