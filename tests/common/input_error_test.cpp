/*
 * Checks the two parts from which a diagnostic about input is made: the columns of a value, worked
 * out from the layout and the value's index alone, and the message, drawn from the records a
 * program would list. Neither needs a deck or a running program.
 */
#include "common/input_error.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The index counts values from 0 and passes over skips and literals; column counts from 1.
struct FieldCase {
    const char* layout;
    std::size_t index;
    int column;
    int width;
    const char* descriptor;
};

// In the fourth row, values 0 to 5 fill columns 9-56 of the first record, and value 6 starts the
// next one. Value 10 of the fifth row stands at 3 + 7 + 9 * 7 + 1 = 74.
TEST(InputErrors, FieldOfAValueFollowsTheColumnsOfTheRead) {
    // Columns restart at "/" and where the layout is taken up again: its
    // last top-level group, or its beginning.
    const FieldCase cases[] = {
        {"A2, I1, I2, 3X, 6E8.0", 0, 1, 2, "A2"},
        {"A2, I1, I2, 3X, 6E8.0", 4, 17, 8, "E8.0"},
        {"8X, 6E8.0", 6, 9, 8, "E8.0"},
        {"8X, 6E8.0", 11, 49, 8, "E8.0"},
        {"I3, 7X, 10F7.2, /, 10X, 10F7.2", 10, 74, 7, "F7.2"},
        {"I3, 7X, 10F7.2, /, 10X, 10F7.2", 11, 11, 7, "F7.2"},
        {R"~(A2, "xy", L1, 2(F5.1, 3X))~", 1, 5, 1, "L1"},
        {R"~(A2, "xy", L1, 2(F5.1, 3X))~", 3, 14, 5, "F5.1"},
        {R"~(A2, "xy", L1, 2(F5.1, 3X))~", 4, 1, 5, "F5.1"},
        {R"~(A2, "xy", L1, 2(F5.1, 3X))~", 6, 1, 5, "F5.1"},
        {"2X, (I2, 1X)", 0, 3, 2, "I2"},
        {"2X, (I2, 1X)", 2, 1, 2, "I2"},
    };
    for (const FieldCase& c : cases) {
        const common::InputField field = common::layoutField(common::Layout(c.layout), c.index);
        EXPECT_EQ(field.column, c.column) << c.layout << " value " << c.index;
        EXPECT_EQ(field.width, c.width) << c.layout << " value " << c.index;
        EXPECT_EQ(field.descriptor, c.descriptor) << c.layout << " value " << c.index;
    }
    EXPECT_THROW(common::layoutField(common::Layout(R"~("no values")~"), 0), std::logic_error);
    // The repeated group holds no value, so repeating it would never reach value 1.
    EXPECT_THROW(common::layoutField(common::Layout("I2, (3X)"), 1), std::logic_error);
}

TEST(InputErrors, MessageRecordsMakeOneLine) {
    const std::vector<std::string> records{"", "0", " **** READ ERROR IN POINTS ****", "0  THE  NUMBER (  3) ", "+*"};
    EXPECT_EQ(common::messageText(records), "READ ERROR IN POINTS THE  NUMBER (  3)");
    // Stars that are a value (too wide for its field) stay; a frame of one star goes.
    const std::vector<std::string> value{" NHR IS OUT OF RANGE (1-24): ****", " * FATAL ERROR *"};
    EXPECT_EQ(common::messageText(value), "NHR IS OUT OF RANGE (1-24): **** FATAL ERROR");
}

}  // namespace
