/*
 * Checks how a Listing turns records into bytes and how it keeps count of pages. The first
 * character of a record selects the sequence written before its text, so a line stays open until
 * the next record, console text or endLine() ends it. Line count, page number and header belong to
 * the Listing and change as pages are started or lines reserved.
 */
#include "common/listing.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using common::Listing;

TEST(CarriageControl, SequencesBeforeEachRecord) {
    std::ostringstream out;
    Listing listing(out);
    listing.writeRecord(" first");
    listing.writeRecord(" second");
    listing.writeRecord("0after a blank line");
    listing.writeRecord("1new page");
    listing.writeRecord("+over");
    listing.writeRecord("");
    listing.writeRecord(" x");
    // Without this call the last record, "x", would have no line end.
    listing.endLine();
    EXPECT_EQ(out.str(),
              "first\r\nsecond\r\n\r\nafter a blank line\r\n\f\b \rnew page\rover\r\n\r\nx\r\n");
}

// No line is open yet, so a blank as control character writes nothing before the text.
TEST(CarriageControl, TheVeryFirstRecord) {
    const std::pair<const char*, const char*> cases[] = {
        {" a", "a"},
        {"0a", "\r\na"},
        {"1a", "\r\n\f\b \ra"},  // a new page writes its whole sequence
        {"+a", "\ra"},
    };
    for (const auto& [record, bytes] : cases) {
        std::ostringstream out;
        Listing listing(out);
        listing.writeRecord(record);
        EXPECT_EQ(out.str(), bytes) << record;
    }
}

TEST(CarriageControl, ConsoleTextEndsThePendingLine) {
    std::ostringstream out;
    Listing listing(out);
    listing.writeRecord(" a");
    listing.writeConsoleText("File name missing or blank - please enter file name\r\nUNIT 7? ");
    listing.writeRecord(" b");
    listing.endLine();
    EXPECT_EQ(out.str(), "a\r\nFile name missing or blank - please enter file name\r\nUNIT 7? \r\nb\r\n");
}

TEST(Pages, ReserveLinesStartsAPageWhenSixtyThreeLinesArePassed) {
    std::ostringstream out;
    Listing listing(out);
    int headers = 0;
    listing.setPageHeader([&](Listing&) { ++headers; });
    // The line count is brought to a value by reserving lines on a fresh page.
    const auto countTo = [&](std::int32_t lines) {
        listing.startPage();
        EXPECT_FALSE(listing.reserveLines(lines - 3));
        EXPECT_EQ(listing.lineCount(), lines);
    };
    listing.startPage();
    EXPECT_EQ(listing.pageNumber(), 1);
    EXPECT_EQ(listing.lineCount(), 3);

    countTo(60);
    // 60 + 10 passes 63, so a new page starts and the count becomes 3 + 10 = 13.
    EXPECT_TRUE(listing.reserveLines(10));
    EXPECT_EQ(listing.lineCount(), 13);
    EXPECT_EQ(listing.pageNumber(), 3);

    countTo(60);
    // 60 + 3 is exactly 63 and still fits.
    EXPECT_FALSE(listing.reserveLines(3));
    EXPECT_EQ(listing.lineCount(), 63);

    countTo(61);
    EXPECT_TRUE(listing.reserveLines(3));
    EXPECT_EQ(listing.lineCount(), 6);
    // Six pages were started: one directly, three by countTo and two by reserveLines.
    EXPECT_EQ(headers, 6);

    listing.resetPages();
    EXPECT_EQ(listing.pageNumber(), 0);
    EXPECT_EQ(listing.lineCount(), 0);
}

TEST(Pages, WritesByLayoutThroughCarriageControl) {
    std::ostringstream out;
    Listing listing(out);
    listing.setPageHeader([](Listing& l) { l.write(R"~("1", "HEAD", 1X, I3, /)~"_layout, l.pageNumber()); });
    listing.write(R"~("1", 2X, "BANNER", /)~"_layout);
    listing.startPage();
    listing.write(R"~(/, 10X, "X")~"_layout);
    // Page 1000 does not fit I3; a page without the header counts all the same.
    for (int page = 2; page <= 999; ++page) listing.countPageWithoutHeader();
    listing.startPage();
    listing.endLine();
    EXPECT_EQ(out.str(),
              "\r\n\f\b \r  BANNER\r\n\r\n\f\b \rHEAD   1\r\n\r\n\r\n         X"
              "\r\n\f\b \rHEAD ***\r\n\r\n");
}

}  // namespace
