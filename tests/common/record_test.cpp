#include "common/record.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>


namespace {

using common::Layout;
using common::Value;

std::vector<std::string> write(std::string_view layout, std::vector<Value> values) {
    return common::formatRecords(Layout(layout), values);
}

using Lines = std::vector<std::string>;

TEST(Layouts, ParseDescriptorsGroupsAndTexts) {
    const Layout layout(R"~(2X, "a ""q"" b", 3I2, 2(F5.1, 2(A1)), /, E10.5, L2)~");
    // 2X, text, I2 x3, (F, A, A) x2, /, E, L
    ASSERT_EQ(layout.steps().size(), 14u);
    EXPECT_EQ(layout.steps()[1].literal, "a \"q\" b");
    EXPECT_EQ(layout.valueSteps(), 11);
    EXPECT_EQ(layout.reversionPoint(), 5u);
    // A compiled layout is parsed into the same steps, when the program is compiled.
    static constexpr common::CompiledLayout compiled = R"~(2X, "a ""q"" b", 3I2, 2(F5.1, 2(A1)), /, E10.5, L2)~"_layout;
    static_assert(compiled.valueSteps() == 11);
    std::size_t count = 0;
    common::Primitive step;
    for (common::LayoutCursor cursor(compiled); cursor.next(step); ++count)
        EXPECT_EQ(step.kind, layout.steps()[count].kind) << count;
    EXPECT_EQ(count, layout.steps().size());
}

TEST(Layouts, MalformedLayoutsAreProgrammingErrors) {
    for (const char* bad : {"I", "F5", "(I5", "I5)", "X", "\"open", "Q5", "I5 I5", "F5.", "3\"t\"", "I0"})
        EXPECT_THROW(Layout{bad}, std::logic_error) << bad;
}

TEST(Output, EndOfValuesStopsAtTheNextValueDescriptor) {
    EXPECT_EQ(write(R"~(8( F8.3, "!" ))~", {1.0f, 2.0f, 3.0f}), Lines{"   1.000!   2.000!   3.000!"});
    // A row of the last, shorter group ends with its last separator.
    EXPECT_EQ(write(R"~("   CONC !", 8(F8.3, "!"))~", {0.5f}), Lines{"   CONC !    .500!"});
    // Texts, blanks and record ends before the next value are written.
    EXPECT_EQ(write(R"~(I2, 3X, /, "x", I2)~", {std::int32_t{1}}), (Lines{" 1   ", "x"}));
    // With all values used, the rest of the layout is written, trailing / included.
    EXPECT_EQ(write(R"~(" DAY/HR !", 2(I4, 2X, I2, "!"), /)~",
                    {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}, std::int32_t{4}}),
              (Lines{" DAY/HR !   1   2!   3   4!", ""}));
    // A layout without values is written whole.
    EXPECT_EQ(write(R"~(/, "  A", 2X, /)~", {}), (Lines{"", "  A  ", ""}));
    // A trailing nX writes its blanks.
    EXPECT_EQ(write("I1, 3X", {std::int32_t{7}}), Lines{"7   "});
    // An A without a width writes the whole string.
    EXPECT_EQ(write(R"~(" OF ", A, " FOR")~", {std::string("MIXING HEIGHT")}), Lines{" OF MIXING HEIGHT FOR"});
}

TEST(Output, ReversionStartsANewRecordAtTheLastTopLevelGroup) {
    EXPECT_EQ(write(R"~("T", 2(I2))~", {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}}),
              (Lines{"T 1 2", " 3"}));
    EXPECT_EQ(write(R"~(/, /, (5X, "FILE # ", I1, ":  SCALE FACTOR = ", F12.6))~",
                    {std::int32_t{1}, 1.0f, std::int32_t{2}, -0.5f}),
              (Lines{"", "", "     FILE # 1:  SCALE FACTOR =     1.000000",
                     "     FILE # 2:  SCALE FACTOR =     -.500000"}));
    // Without a group the layout is taken up from its beginning.
    EXPECT_EQ(write("2I3", {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}}), (Lines{"  1  2", "  3"}));
}

TEST(Output, ValueOfTheWrongTypeIsAProgrammingError) {
    EXPECT_THROW(write("I5", {1.0f}), std::logic_error);
    EXPECT_THROW(write("F5.1", {std::int32_t{1}}), std::logic_error);
    EXPECT_THROW(write("\"x\"", {std::int32_t{1}}), std::logic_error);
}

// Input

struct Feed {
    explicit Feed(std::deque<std::string> lines) : lines_(std::move(lines)) {}
    common::RecordSupplier supplier() {
        return [this]() -> std::optional<std::string> {
            if (lines_.empty()) return std::nullopt;
            std::string line = lines_.front();
            lines_.pop_front();
            return line;
        };
    }
    std::size_t left() const { return lines_.size(); }
    std::deque<std::string> lines_;
};

common::ReadResult read(std::string_view layout, std::deque<std::string> lines, int count = -1,
                         std::size_t* left = nullptr) {
    Feed feed(std::move(lines));
    long number = 0;
    auto result = common::parseRecords(Layout(layout), count, feed.supplier(), number);
    if (left) *left = feed.left();
    return result;
}

TEST(Input, FieldsByColumns) {
    auto r = read("A2, I1, I2, 3X, 6E8.0", {"PR001   0.5     1.5E1   2"});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.text(0), "PR");
    EXPECT_EQ(r.integer(1), 0);
    EXPECT_EQ(r.integer(2), 1);
    EXPECT_EQ(r.real(3), 0.5f);
    EXPECT_EQ(r.real(4), 15.0f);
    EXPECT_EQ(r.real(5), 2.0f);
    EXPECT_EQ(r.real(6), 0.0f);  // short record: blank-padded
    ASSERT_EQ(r.values.size(), 9u);
}

TEST(Input, EdgeCasesOfTheIntegerField) {
    EXPECT_EQ(read("I5", {"  12 "}).integer(0), 12);
    EXPECT_EQ(read("I5", {"1 2  "}).integer(0), 12);
    EXPECT_EQ(read("F10.3", {"12"}).real(0), 0.012f);
    EXPECT_EQ(read("F10.3", {"12."}).real(0), 12.0f);
    EXPECT_EQ(read("A4", {""}).text(0), "    ");
    EXPECT_EQ(read("A4", {"END OF"}).text(0), "END ");
    EXPECT_EQ(read("10X, L10", {"          "}).logical(0), false);
}

TEST(Input, FailurePartwayKeepsTheValuesBefore) {
    auto r = read("A2, I1, I2, 3X, 6E8.0", {"PR0x1   1.0"});
    EXPECT_TRUE(r.conversionError());
    ASSERT_EQ(r.values.size(), 2u);
    std::int32_t number = 7;
    r.assign(2, number);
    EXPECT_EQ(number, 7);  // not read, left as it was
    EXPECT_NE(r.problem.find("columns 4-5"), std::string::npos) << r.problem;
}

TEST(Input, EndOfFileAtAnyRecordOfTheRead) {
    EXPECT_TRUE(read("A4", {}).endOfFile());
    auto r = read("I3, 7X, 10F7.2, /, 10X, 10F7.2", {" 10       1.0"});
    EXPECT_TRUE(r.endOfFile());
    EXPECT_EQ(r.values.size(), 11u);
}

TEST(Input, ReversionReadsFurtherRecords) {
    std::size_t left = 0;
    auto r = read("10X, 6F10.1, 10X",
                  {"          1.0       2.0       3.0       4.0       5.0       6.0", "          7.0", "next"},
                  7, &left);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.real(6), 7.0f);
    EXPECT_EQ(left, 1u);
    // 8X, 6E8.0 takes six values a record.
    r = read("8X, 6E8.0", {"        1       2       3       4       5       6", "        7"}, 7);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.real(6), 7.0f);
}

TEST(Input, EndOfValuesOnInputFollowsRecordEnds) {
    // Reading one value of a two-record layout stops before the second I2...
    std::size_t left = 0;
    auto r = read("I2, /, I2", {" 1", " 2", " 3"}, 1, &left);
    EXPECT_EQ(r.values.size(), 1u);
    EXPECT_EQ(left, 1u);  // ... after passing the / to the next record
    // A read takes only the records it needs; the next read starts afresh.
    r = read("I2", {" 1 2", " 3"}, -1, &left);
    EXPECT_EQ(left, 1u);
}

TEST(Input, FreeFormat) {
    using common::FreeItem;
    const FreeItem ints[] = {FreeItem::integer, FreeItem::integer};
    const FreeItem reals[] = {FreeItem::real, FreeItem::real, FreeItem::real};
    Feed feed({"  2,3  99", "1.5", " -2  4E-1 ,", "5"});
    long number = 0;
    auto a = common::parseFree(ints, feed.supplier(), number);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.integer(0), 2);
    EXPECT_EQ(a.integer(1), 3);
    auto b = common::parseFree(reals, feed.supplier(), number);  // starts on a new record
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.real(0), 1.5f);
    EXPECT_EQ(b.real(1), -2.0f);
    EXPECT_EQ(b.real(2), 0.4f);
    EXPECT_EQ(feed.left(), 1u);

    Feed truncating({"2.9 400"});
    auto c = common::parseFree(ints, truncating.supplier(), number);
    EXPECT_EQ(c.integer(0), 2);
    Feed bad({"2 x"});
    EXPECT_TRUE(common::parseFree(ints, bad.supplier(), number).conversionError());
    Feed shortFeed({"2"});
    EXPECT_TRUE(common::parseFree(ints, shortFeed.supplier(), number).endOfFile());
}

}  // namespace
