// CSV as the tools write it and read it back: quoted fields with commas,
// quotes and line ends, and what people type around them.
#include "tools/csv.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<tools::CsvRecord> records(const std::string& text, bool skipComments = false) {
    std::istringstream in(text);
    tools::CsvReader reader(in, skipComments);
    std::vector<tools::CsvRecord> all;
    while (auto record = reader.next()) all.push_back(*record);
    return all;
}

TEST(Csv, WhatIsWrittenReadsBackTheSame) {
    const std::vector<std::string> texts{"plain", "", "a, b", "say \"hi\"", " padded ", "two\nlines", "cr\r\nlf",
                                         "\"", ",", "Z\xc3\xbcrich"};
    std::string line;
    for (const std::string& text : texts) line += (line.empty() ? "" : ",") + tools::csvField(text);
    const std::vector<tools::CsvRecord> read = records(line + "\nnext,1\n");
    ASSERT_EQ(read.size(), 2u);
    ASSERT_EQ(read[0].fields.size(), texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(read[0].fields[k].text, texts[k]) << k;
    EXPECT_EQ(tools::csvField("plain"), "plain");
    EXPECT_EQ(tools::csvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(tools::csvField(" padded "), "\" padded \"");
    // The record over three lines is line 1; the next begins on line 4.
    EXPECT_EQ(read[0].line, 1);
    EXPECT_EQ(read[1].line, 4);
}

TEST(Csv, TypedFilesCommentsBlanksAndLineEnds) {
    const std::vector<tools::CsvRecord> read =
        records("# a comment\r\n\r\n  1, 2 ,  \"A, \"\"B\"\"\"  \r\n\t# indented comment\n3,4,C\n", true);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].line, 3);
    ASSERT_EQ(read[0].fields.size(), 3u);
    EXPECT_EQ(read[0].fields[0].text, "  1");  // unquoted: as typed
    EXPECT_EQ(read[0].fields[1].text, " 2 ");
    EXPECT_TRUE(read[0].fields[2].quoted);
    EXPECT_EQ(read[0].fields[2].text, "A, \"B\"");
    EXPECT_EQ(read[0].text.substr(read[0].fields[1].start), " 2 ,  \"A, \"\"B\"\"\"  ");
    EXPECT_EQ(read[1].fields.back().text, "C");
    // Without comments a blank line is a record of one empty field.
    const std::vector<tools::CsvRecord> all = records("\n#,x\n");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].fields.size(), 1u);
    EXPECT_EQ(all[1].fields[0].text, "#");
    // A byte-order mark before the first line, as spreadsheets save UTF-8,
    // and only there.
    const std::vector<tools::CsvRecord> marked = records("\xEF\xBB\xBF\"x\",y\n\xEF\xBB\xBF,z\n");
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_TRUE(marked[0].fields[0].quoted);
    EXPECT_EQ(marked[0].fields[0].text, "x");
    EXPECT_EQ(marked[0].text, "\"x\",y");
    EXPECT_EQ(marked[1].fields[0].text, "\xEF\xBB\xBF");
}

}  // namespace
