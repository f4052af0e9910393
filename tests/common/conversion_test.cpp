/*
 * Checks the conversion of numbers, logicals and text to fixed-width fields and of such fields
 * back to values. Tables and single calls pin the rules with fields worked out by hand; loops over
 * random values then compare the results with independent references from the C and C++ libraries.
 * The generators have fixed seeds, so a failing case comes back on the next run. On output a
 * number that does not fit gives a field of asterisks, while on input a bad field gives an empty
 * optional, which the tests keep apart from a zero or false that was read.
 */
#include "common/conversion.hpp"

#include <gtest/gtest.h>

#include <bit>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

using common::formatExponent;
using common::formatFixed;
using common::formatInteger;
using common::formatLogical;
using common::formatText;

// One value, its field width and decimals, and the field expected; the fixed-point and exponent
// tables share it. The text may leave out leading blanks, which the loops add.
struct FixedCase {
    float value;
    int width;
    int decimals;
    const char* text;
};

TEST(OutputConversion, FixedPoint) {
    const FixedCase cases[] = {
        {100.0f, 4, 1, "****"},      // too wide: asterisks
        {-1.5f, 8, 3, "  -1.500"},
        {0.5f, 4, 2, " .50"},        // no zero before the point when other digits are written
        {0.3f, 3, 0, " 0."},         // ... but one when it is the only digit
        {0.0f, 6, 0, "    0."},
        {0.0f, 6, 4, " .0000"},
        {-0.4f, 4, 0, "  0."},       // a negative value rounding to zero loses its sign
        {-0.00004f, 7, 4, "  .0000"},
        {-0.5f, 5, 0, "  -1."},      // halves away from zero
        {2.5f, 4, 0, "  3."},
        {0.125f, 5, 2, "  .13"},     // 0.125 is exact: a true tie
        {-0.125f, 5, 2, " -.13"},
        {0.375f, 4, 2, " .38"},
        {1.0f, 5, 2, " 1.00"},
        {-1.0f, 4, 2, "****"},       // "-1.00" is five characters
        {-0.5f, 3, 2, "***"},        // "-.50" needs four columns
        {99.995f, 6, 2, "100.00"},   // 99.995f is slightly below 99.995 in binary
        {123456.0f, 6, 0, "******"},
        {123456.0f, 7, 0, "123456."},
        {1.0e20f, 6, 0, "******"},
        {8760.0f, 5, 0, "8760."},
        {0.0021596f, 9, 7, " .0021596"},
        {-12.345678f, 12, 6, "  -12.345678"},
        {3.0e38f, 45, 2, "300000000549775575777803994281145270272.00"},
    };
    for (const auto& c : cases) {
        // Pads the expected text on the left to the field width. The 45-column case is written
        // with 42 characters and gets three blanks; asterisk fields are already full.
        std::string expected = c.text;
        if (static_cast<int>(expected.size()) < c.width)
            expected.insert(0, static_cast<std::size_t>(c.width) - expected.size(), ' ');
        EXPECT_EQ(formatFixed(c.value, c.width, c.decimals), expected)
            << c.value << " F" << c.width << "." << c.decimals;
    }
}

TEST(OutputConversion, FixedPointTiesUseTheExactBinaryValue) {
    // 0.45f is 0.449999988..., 0.55f is 0.550000011...: neither is a tie.
    EXPECT_EQ(formatFixed(0.45f, 3, 1), " .4");
    EXPECT_EQ(formatFixed(0.55f, 3, 1), " .6");
    // 2.675f is 2.67499995...
    EXPECT_EQ(formatFixed(2.675f, 5, 2), " 2.67");
    // Exactly representable ties round away from zero, unlike printf.
    EXPECT_EQ(formatFixed(0.5f, 2, 0), "1.");
    EXPECT_EQ(formatFixed(1.5f, 2, 0), "2.");
    // Rounding ties to even would give -2. here, and 1.2 and 1.062 for the next two.
    EXPECT_EQ(formatFixed(-2.5f, 3, 0), "-3.");
    EXPECT_EQ(formatFixed(1.25f, 4, 1), " 1.3");
    EXPECT_EQ(formatFixed(1.0625f, 5, 3), "1.063");
}

TEST(OutputConversion, FixedPointAgreesWithExactDecimalExpansion) {
    // Random reals against a reference built from the exact expansion that
    // printf gives at high precision, rounded by hand.
    std::mt19937 random(12345);
    // Any bit pattern at all: subnormals, huge values, infinities and NaNs included.
    std::uniform_int_distribution<std::uint32_t> bits(0, 0xFFFFFFFFu);
    // Half the cases in the range of ordinary numbers, half anywhere.
    std::uniform_int_distribution<std::uint32_t> ordinary(0x30000000u, 0x50000000u);
    // Counts the finite values tested, and its parity picks the range. A rejected pattern leaves
    // it alone, so the draw is repeated from the same range.
    int checked = 0;
    while (checked < 20000) {
        // The ordinary range, about 2^-31 to 2^33, has positive patterns alone, so the sign bit is
        // taken from a second draw.
        const std::uint32_t b = (checked % 2) ? bits(random) : (ordinary(random) | (bits(random) & 0x80000000u));
        float value;
        std::memcpy(&value, &b, sizeof value);
        // Infinities and NaNs have no decimal expansion to compare with.
        if (!std::isfinite(value)) continue;
        const int decimals = static_cast<int>(b % 8);
        char exact[400];
        // 160 decimals are enough to be exact, as the smallest float, 2^-149, has 149. The largest
        // has 39 digits before the point, so about 200 characters fit easily in the buffer.
        std::snprintf(exact, sizeof exact, "%.160f", static_cast<double>(std::fabs(value)));
        std::string digits(exact);
        const auto point = digits.find('.');
        // The digits without their point, cut after the wanted decimals: 99.96 with one decimal
        // gives "999".
        std::string kept = digits.substr(0, point) + digits.substr(point + 1, static_cast<std::size_t>(decimals));
        // The expansion is exact, so the first dropped digit decides alone: a 5 is a tie or more,
        // and both go away from zero.
        const bool up = digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
        // Increment the decimal string `kept` when rounding up.
        if (up) {
            // Trailing nines turn to zeros as the carry moves left; if it runs off the front a 1
            // is added, so "999" becomes "1000", which is split below into 100 and 0.
            int i = static_cast<int>(kept.size()) - 1;
            while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
            if (i < 0) kept = "1" + kept;
            else ++kept[static_cast<std::size_t>(i)];
        }
        std::string integer = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
        std::string fraction = kept.substr(kept.size() - static_cast<std::size_t>(decimals));
        while (integer.size() > 1 && integer[0] == '0') integer.erase(0, 1);
        // Judged on the rounded digits, since a negative value that rounds to zero is written
        // without its sign.
        const bool zero = integer == "0" && fraction.find_first_not_of('0') == std::string::npos;
        std::string expected = (std::signbit(value) && !zero) ? "-" : "";
        // A zero before the point is dropped unless it would be the only digit, as in "0.".
        if (integer != "0" || decimals == 0) expected += integer;
        expected += "." + fraction;
        // The width is exactly the length of the expected text, so a single character too many
        // would turn the field into asterisks.
        ASSERT_EQ(formatFixed(value, static_cast<int>(expected.size()), decimals), expected)
            << value << " decimals " << decimals;
        ++checked;
    }
}

TEST(OutputConversion, AppendingGivesTheSameFieldsAsFormatting) {
    std::mt19937 random(777);
    std::uniform_int_distribution<std::uint32_t> bits(0, 0xFFFFFFFFu);
    for (int i = 0; i < 50000; ++i) {
        const std::uint32_t b = bits(random);
        float value;
        std::memcpy(&value, &b, sizeof value);
        // Every third value is a number of thousandths from -100 to 100, which fits the narrower
        // fields far more often than a random pattern does. The other patterns may be infinite or
        // NaN, as the two functions are compared with each other.
        if (i % 3 == 0) value = static_cast<float>(static_cast<std::int32_t>(b % 200001) - 100000) / 1000.0f;
        const int decimals = static_cast<int>(b % 9);
        for (int width : {4, 10, 45}) {
            // The text already there must be kept, with exactly one field added after it.
            std::string appended = "x";
            common::appendFixed(appended, value, width, decimals);
            ASSERT_EQ(appended, "x" + formatFixed(value, width, decimals)) << value << " F" << width << "." << decimals;
        }
        const auto integer = static_cast<std::int32_t>(b);
        const std::string digits = std::to_string(integer);
        // The longest 32-bit integer, -2147483648, has 11 characters, so the subtraction cannot go
        // below zero.
        ASSERT_EQ(formatInteger(integer, 11), std::string(11 - digits.size(), ' ') + digits);
        // The remainder keeps the sign and runs from -999 to 999; -100 and below need four
        // characters and must give asterisks.
        const std::string shortDigits = std::to_string(integer % 1000);
        ASSERT_EQ(formatInteger(integer % 1000, 3),
                  shortDigits.size() > 3 ? "***" : std::string(3 - shortDigits.size(), ' ') + shortDigits);
    }
}

// The digits start right after the point with a nonzero one, except for zero. Five decimals take a
// point, five digits and four characters of exponent, ten columns in all, so -1.5 needs eleven. A
// negative zero has no sign.
TEST(OutputConversion, Exponent) {
    const FixedCase cases[] = {
        {1.5f, 10, 5, ".15000E+01"},
        {-1.5f, 11, 5, "-.15000E+01"},
        {-1.5f, 10, 5, "**********"},
        {0.0f, 10, 5, ".00000E+00"},
        {-0.0f, 10, 5, ".00000E+00"},
        {0.0021596f, 10, 5, ".21596E-02"},
        {9.999996f, 10, 5, ".10000E+02"},   // rounding carries into the exponent
        {1.0e-40f, 10, 4, ".1000E-39"},      // subnormal, exact expansion still right
        {0.5f, 11, 4, " .5000E+00"},
        {123456.0f, 10, 2, "  .12E+06"},
        {1.25f, 9, 2, " .13E+01"},           // tie away from zero
    };
    for (const auto& c : cases) {
        // Some texts are one character short of their width, such as .1000E-39 in ten columns, and
        // are padded on the left.
        std::string expected = c.text;
        if (static_cast<int>(expected.size()) < c.width)
            expected.insert(0, static_cast<std::size_t>(c.width) - expected.size(), ' ');
        EXPECT_EQ(formatExponent(c.value, c.width, c.decimals), expected) << c.value;
    }
}

TEST(OutputConversion, IntegerLogicalText) {
    EXPECT_EQ(formatInteger(0, 4), "   0");
    EXPECT_EQ(formatInteger(-12, 4), " -12");
    EXPECT_EQ(formatInteger(1000, 3), "***");
    EXPECT_EQ(formatInteger(-10, 2), "**");
    EXPECT_EQ(formatInteger(10, 1), "*");
    // Written as a subtraction because 2147483648 is no int literal.
    EXPECT_EQ(formatInteger(-2147483647 - 1, 11), "-2147483648");
    EXPECT_EQ(formatLogical(true, 10), "         T");
    EXPECT_EQ(formatLogical(false, 1), "F");
    // Short text is moved to the right of its field; text that is too long keeps its first
    // characters, where a number would give asterisks.
    EXPECT_EQ(formatText("ABCD", 6), "  ABCD");
    EXPECT_EQ(formatText("ABCDEFG", 4), "ABCD");
    EXPECT_EQ(formatText("", 2), "  ");
}

TEST(OutputConversion, NonFiniteValuesNeverPrint) {
    // The asterisks fill the whole width, whatever the sign or the decimals.
    EXPECT_EQ(formatFixed(NAN, 6, 2), "******");
    EXPECT_EQ(formatFixed(INFINITY, 4, 0), "****");
    EXPECT_EQ(formatExponent(-INFINITY, 10, 5), "**********");
}

TEST(InputConversion, Integers) {
    using common::parseInteger;
    EXPECT_EQ(parseInteger("  12 "), 12);   // blanks ignored
    // Blanks are dropped wherever they stand and never count as zeros, so this is 12 and not 1200.
    EXPECT_EQ(parseInteger("1 2  "), 12);
    EXPECT_EQ(parseInteger("1    "), 1);    // left-justified
    // An empty field is a valid zero, whereas a sign without digits, further down, is an error.
    EXPECT_EQ(parseInteger("     "), 0);    // blank field
    EXPECT_EQ(parseInteger(" -  7"), -7);
    EXPECT_EQ(parseInteger("+3"), 3);
    EXPECT_EQ(parseInteger("2147483647"), 2147483647);
    EXPECT_EQ(parseInteger("-2147483648"), -2147483647 - 1);
    // One past the largest value: it must be refused, not wrapped round to a negative number.
    EXPECT_FALSE(parseInteger("2147483648"));
    EXPECT_FALSE(parseInteger("99999999999999999999"));
    EXPECT_FALSE(parseInteger("1.0"));
    EXPECT_FALSE(parseInteger("1\t2"));     // a tab is not a blank
    EXPECT_FALSE(parseInteger("-"));
    EXPECT_FALSE(parseInteger("1-"));
    EXPECT_FALSE(parseInteger("A"));
}

TEST(InputConversion, Reals) {
    using common::parseReal;
    // Without a point the last d digits are decimals: 12 with d = 3 is 0.012.
    EXPECT_EQ(parseReal("        12", 3), 0.012f);  // implied decimals
    EXPECT_EQ(parseReal("       12.", 3), 12.0f);   // a point overrides d
    EXPECT_EQ(parseReal("  12.5", 0), 12.5f);
    EXPECT_EQ(parseReal("12.5  ", 0), 12.5f);
    EXPECT_EQ(parseReal("      ", 2), 0.0f);
    EXPECT_EQ(parseReal("   250", 1), 25.0f);
    EXPECT_EQ(parseReal(" 1.5E2", 0), 150.0f);
    EXPECT_EQ(parseReal(" 15E-1", 0), 1.5f);
    // The implied decimals come first and the exponent after: 15 with d = 2 is 0.15, times 10 is
    // 1.5.
    EXPECT_EQ(parseReal("  15E1", 2), 1.5f);         // implied decimals with an exponent
    EXPECT_EQ(parseReal(" 1.5D2", 0), 150.0f);
    // A sign after the digits starts an exponent even without a letter.
    EXPECT_EQ(parseReal(" 1.5+2", 0), 150.0f);
    EXPECT_EQ(parseReal(" 1.5e-2", 0), 0.015f);
    EXPECT_EQ(parseReal("  -.5 ", 0), -0.5f);
    EXPECT_EQ(parseReal(" - 1 . 5", 0), -1.5f);
    EXPECT_EQ(parseReal("1.0E20", 0), 1.0e20f);
    // Rounded once from the decimal value: 0.1 with implied decimals is the
    // float nearest 0.1, not 1.0f / 10.
    EXPECT_EQ(parseReal("1", 1), 0.1f);
    EXPECT_EQ(parseReal("44707", 5), 0.44707f);
    EXPECT_FALSE(parseReal("1.2.3", 0));
    EXPECT_FALSE(parseReal("1E", 0));
    EXPECT_FALSE(parseReal("E5", 0));
    EXPECT_FALSE(parseReal(".", 0));
    EXPECT_FALSE(parseReal("+", 0));
    EXPECT_FALSE(parseReal("1\t", 0));
    EXPECT_FALSE(parseReal("12x4", 0));
    EXPECT_FALSE(parseReal("1E39", 0));     // beyond the largest real
    // A value too small for a real is read as zero, while one too large is refused.
    EXPECT_EQ(parseReal("1E-50", 0), 0.0f);
}

TEST(InputConversion, RealsAreTheNearestRealToTheDecimalValue) {
    // Against the C library's conversion of the same decimal value, over
    // random fields: digits with and without a point, exponents, implied
    // decimals, values from the subnormal range to beyond the largest real.
    std::mt19937 random(4242);
    // A number from 0 to below - 1; each call moves the shared generator on.
    const auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string digits;
        // One field in ten may have up to 30 digits, far more than a float or a 64-bit integer can
        // hold.
        const int count = 1 + pick(i % 10 == 0 ? 30 : 9);
        for (int k = 0; k < count; ++k) digits.push_back(static_cast<char>('0' + pick(10)));
        // Otherwise from 0, a point before all the digits, to `count`, a point after them.
        const int pointAt = pick(count + 2) - 1;  // -1: no point
        std::string field = pick(3) == 0 ? "-" : "";
        field += pointAt < 0 ? digits : digits.substr(0, static_cast<std::size_t>(pointAt)) + "." +
                                          digits.substr(static_cast<std::size_t>(pointAt));
        int exponent = 0;
        if (pick(3) == 0) {
            // From -60 to 39, which reaches past both ends of the range of a float.
            exponent = pick(100) - 60;
            field += "E" + std::to_string(exponent);
        }
        const int decimals = pick(4);
        const int fraction = pointAt < 0 ? 0 : count - pointAt;
        // Implied decimals count just when there is no point. For 12.34E3 the scale is 3 - 2 = 1,
        // and the reference is 1234e1; for 1234 with two implied decimals it is 1234e-2.
        const int scale = exponent - fraction - (pointAt < 0 ? decimals : 0);
        const std::string decimal = (field[0] == '-' ? "-" : "") + digits + "e" + std::to_string(scale);
        const float expected = std::strtof(decimal.c_str(), nullptr);
        const std::optional<float> read = common::parseReal(field, decimals);
        // Where the C library overflows to infinity, the parser has to report failure.
        if (std::isinf(expected)) {
            EXPECT_FALSE(read) << field;
            continue;
        }
        ASSERT_TRUE(read) << field;
        // Comparing bits also tells -0 from 0, which == would take as equal.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(*read), std::bit_cast<std::uint32_t>(expected))
            << field << " with " << decimals << " decimals";
        ++checked;
    }
    // Overflowing fields are skipped above, so this makes sure that nearly all of the 200000 were
    // really compared.
    EXPECT_GT(checked, 190000);
}

TEST(InputConversion, LogicalsAndFreeItems) {
    using common::parseLogical;
    // Compared with false, and not tested by EXPECT_FALSE, because an optional that holds false is
    // itself true. The EXPECT_FALSE lines below ask for an empty one, a field that is no logical.
    EXPECT_EQ(parseLogical("          "), false);
    EXPECT_EQ(parseLogical("         T"), true);
    EXPECT_EQ(parseLogical("  .TRUE.  "), true);
    EXPECT_EQ(parseLogical("f"), false);
    EXPECT_FALSE(parseLogical("   X"));
    EXPECT_FALSE(parseLogical("   ."));
    EXPECT_EQ(common::parseFreeInteger("3"), 3);
    EXPECT_EQ(common::parseFreeInteger("2.9"), 2);     // real form truncated
    EXPECT_EQ(common::parseFreeInteger("-2.9"), -2);
    EXPECT_EQ(common::parseFreeInteger("1E2"), 100);
    // Valid as a real, but beyond the range of a 32-bit integer.
    EXPECT_FALSE(common::parseFreeInteger("3E10"));
    EXPECT_FALSE(common::parseFreeInteger("x"));
    EXPECT_EQ(common::parseFreeReal("2"), 2.0f);
    EXPECT_EQ(common::parseFreeReal("-1.5E0"), -1.5f);
    EXPECT_FALSE(common::parseFreeReal("1..2"));
}

}  // namespace
