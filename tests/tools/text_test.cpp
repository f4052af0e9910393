// Text for pages and JSON: valid UTF-8 kept, other bytes read as Latin-1,
// control characters replaced.
#include "tools/text.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DisplayText, KeepsUtf8ReadsOtherBytesAsLatin1AndReplacesControls) {
    struct Case {
        std::string bytes;
        std::string text;
        bool changed;
    };
    const Case cases[] = {
        {"RIDGE CREST 7", "RIDGE CREST 7", false},
        {"Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x8c\x8b", "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x8c\x8b", false},
        {"Z\xfcrich", "Z\xc3\xbcrich", true},                       // Latin-1 u-umlaut
        {"\xc3", "\xc3\x83", true},                                  // a sequence cut short
        {"\xc0\xaf", "\xc3\x80\xc2\xaf", true},                      // an overlong form is two Latin-1 bytes
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xef\xbf\xbd", true},      // a surrogate: its bytes as Latin-1, 0x80 a C1 control
        {"A\tB\x7f\x01", "A\xef\xbf\xbd" "B\xef\xbf\xbd\xef\xbf\xbd", true},  // C0 and DEL
        {"\x85", "\xef\xbf\xbd", true},                              // C1 read from Latin-1
        {"\xc2\x85", "\xef\xbf\xbd", true},                          // C1 written in UTF-8
        {std::string("a\0b", 3), "a\xef\xbf\xbd" "b", true},
    };
    for (const Case& c : cases) {
        bool changed = !c.changed;
        EXPECT_EQ(tools::displayText(c.bytes, &changed), c.text) << c.bytes;
        EXPECT_EQ(changed, c.changed) << c.bytes;
    }
}

}  // namespace
