#include "common/conversion.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace common {

namespace {

std::string stars(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

std::string rightJustify(const std::string& text, int width) {
    if (static_cast<int>(text.size()) > width) return stars(width);
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// The exact decimal value of a finite, non-negative real: 0.d1 d2 d3 ... x 10^exponent,
// with d1 non-zero, or no digits at all for zero.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal exactDecimal(float magnitude) {
    Decimal result;
    if (magnitude == 0.0f) return result;
    // Every float is exactly representable as a double, and its exact decimal
    // expansion has fewer than 115 significant digits; the C library prints
    // the exact expansion when asked for that many.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%.114e", static_cast<double>(magnitude));
    std::string text(buffer);
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    const int exponent10 = std::atoi(text.c_str() + e + 1);
    for (char c : mantissa)
        if (c != '.') result.digits.push_back(c);
    while (!result.digits.empty() && result.digits.back() == '0') result.digits.pop_back();
    result.exponent = exponent10 + 1;
    return result;
}

// Rounds to `keep` significant digits, halves away from zero.  The exact
// expansion makes the tie test a look at the first dropped digit.
Decimal roundTo(const Decimal& value, int keep) {
    Decimal result;
    if (value.digits.empty() || keep < 0) return result;
    const bool up = static_cast<int>(value.digits.size()) > keep &&
                    value.digits[static_cast<std::size_t>(keep)] >= '5';
    result.digits = value.digits.substr(0, static_cast<std::size_t>(keep));
    result.exponent = value.exponent;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && result.digits[static_cast<std::size_t>(i)] == '9') {
            result.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++result.digits[static_cast<std::size_t>(i)];
        } else {
            result.digits.insert(result.digits.begin(), '1');
            result.exponent += 1;
        }
    }
    while (!result.digits.empty() && result.digits.back() == '0') result.digits.pop_back();
    if (result.digits.empty()) result.exponent = 0;
    return result;
}

// Digit of a rounded decimal at the position worth 10^power.
char digitAt(const Decimal& value, int power) {
    const int index = value.exponent - 1 - power;
    if (index < 0 || index >= static_cast<int>(value.digits.size())) return '0';
    return value.digits[static_cast<std::size_t>(index)];
}

// The digits of |value| rounded to `decimals` places, halves away from
// zero: the integer part without leading zeros ("0" when it is zero), then
// the `decimals` digits of the fraction, most significant first.
class FixedDigits {
public:
    FixedDigits(float magnitude, int decimals) {
        if (decimals > 255) throw std::logic_error("Fw.d with more than 255 decimals");
        if (decimals <= 12 && magnitude < 1.0e17f) {
            // |value| x 10^d is exact in double here (24 + 28 bits at most), and
            // so are floor and the remainder below 2^62: the rounding is exact.
            double scaled = static_cast<double>(magnitude);
            for (int i = 0; i < decimals; ++i) scaled *= 10.0;
            if (scaled < 4.0e18) {
                const double whole = std::floor(scaled);
                auto n = static_cast<std::uint64_t>(whole);
                if (scaled - whole >= 0.5) ++n;
                zero_ = n == 0;
                // Written from the right: the digits of n, with zeros up to d + 1.
                char* at = text_.data() + text_.size();
                do {
                    *--at = static_cast<char>('0' + n % 10);
                    n /= 10;
                } while (n != 0);
                while (text_.data() + text_.size() - at < decimals + 1) *--at = '0';
                begin_ = at;
                length_ = static_cast<int>(text_.data() + text_.size() - at);
                return;
            }
        }
        // Beyond that, the exact decimal expansion rounded at the decimals.
        const Decimal exact = exactDecimal(magnitude);
        const Decimal rounded = roundTo(exact, exact.exponent + decimals);
        zero_ = rounded.digits.empty();
        begin_ = text_.data();
        for (int power = std::max(rounded.exponent, 1) - 1; power >= -decimals; --power)
            begin_[length_++] = digitAt(rounded, power);
    }

    const char* begin() const { return begin_; }
    int length() const { return length_; }
    bool zero() const { return zero_; }

private:
    std::array<char, 320> text_;  // 39 integer digits of the largest real and 255 decimals at most
    char* begin_ = nullptr;
    int length_ = 0;
    bool zero_ = false;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Removes the blanks of a numeric field; a tab or any other character stays
// and makes the field unconvertible.
std::string withoutBlanks(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (char c : field)
        if (c != ' ') text.push_back(c);
    return text;
}

// Parses [sign] digits [. digits] [exponent] where the exponent is a letter
// E, D, e or d with an optional sign, or a sign alone, followed by digits.
// Builds a canonical decimal string for strtof.  `impliedDecimals` applies
// when no point is written.
std::optional<float> parseRealText(std::string_view text, int impliedDecimals, bool allowImplied) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digitsStart = i;
    std::size_t digitCount = 0;
    bool point = false;
    int fractionDigits = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            ++digitCount;
            if (point) ++fractionDigits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digitCount == 0) return std::nullopt;
    const std::size_t digitsEnd = i;
    long long exponent = 0;
    if (i < text.size()) {
        const char c = text[i];
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') ++i;
        else if (c != '+' && c != '-') return std::nullopt;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i >= text.size()) return std::nullopt;
        for (; i < text.size(); ++i) {
            if (!isDigit(text[i])) return std::nullopt;
            if (exponent < 1000000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }
    long long scale = exponent - fractionDigits;
    if (!point && allowImplied) scale -= impliedDecimals;

    // The value as digits and a power of ten, "[-]DIGITSeSCALE", converted
    // with one rounding to the nearest real: by std::from_chars, or by
    // strtof where from_chars does not give the real (subnormal results,
    // values beyond the largest real).
    std::string longText;
    char shortText[64];
    char* canonical = shortText;
    if (digitCount + 24 > sizeof shortText) {
        longText.resize(digitCount + 24);
        canonical = longText.data();
    }
    char* at = canonical;
    if (negative) *at++ = '-';
    for (std::size_t k = digitsStart; k < digitsEnd; ++k)
        if (text[k] != '.') *at++ = text[k];
    *at++ = 'e';
    at = std::to_chars(at, canonical + digitCount + 23, scale).ptr;
    *at = '\0';
    float value = 0.0f;
    const auto [end, error] = std::from_chars(canonical, at, value);
    if (error == std::errc() && end == at) return value;
    errno = 0;
    value = std::strtof(canonical, nullptr);
    if (std::isinf(value)) return std::nullopt;  // beyond the largest real
    return value;
}

}  // namespace

void appendInteger(std::string& out, std::int32_t value, int width) {
    char digits[16];
    int length = 0;
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[length++] = '-';
    const auto w = static_cast<std::size_t>(width);
    if (length > width) {
        out.append(w, '*');
        return;
    }
    out.append(w - static_cast<std::size_t>(length), ' ');
    while (length > 0) out.push_back(digits[--length]);
}

std::string formatInteger(std::int32_t value, int width) {
    std::string text;
    appendInteger(text, value, width);
    return text;
}

void appendFixed(std::string& out, float value, int width, int decimals) {
    const auto w = static_cast<std::size_t>(width);
    if (!std::isfinite(value)) {
        out.append(w, '*');
        return;
    }
    const FixedDigits digits(std::fabs(value), decimals);
    const char* text = digits.begin();
    const int integerDigits = digits.length() - decimals;
    const bool negative = std::signbit(value) && !digits.zero();
    // The zero before the point is written only when no other digit is.
    const bool integerWritten = decimals == 0 || integerDigits > 1 || text[0] != '0';
    const int length = (negative ? 1 : 0) + (integerWritten ? integerDigits : 0) + 1 + decimals;
    if (length > width) {
        out.append(w, '*');
        return;
    }
    out.append(w - static_cast<std::size_t>(length), ' ');
    if (negative) out.push_back('-');
    if (integerWritten) out.append(text, static_cast<std::size_t>(integerDigits));
    out.push_back('.');
    out.append(text + integerDigits, static_cast<std::size_t>(decimals));
}

std::string formatFixed(float value, int width, int decimals) {
    std::string text;
    appendFixed(text, value, width, decimals);
    return text;
}

std::string formatExponent(float value, int width, int decimals) {
    if (!std::isfinite(value)) return stars(width);
    const Decimal rounded = roundTo(exactDecimal(std::fabs(value)), decimals);
    std::string text;
    if (std::signbit(value) && !rounded.digits.empty()) text.push_back('-');
    text.push_back('.');
    std::string digits = rounded.digits;
    digits.resize(static_cast<std::size_t>(decimals), '0');
    text += digits;
    const int exponent = rounded.digits.empty() ? 0 : rounded.exponent;
    const int magnitude = std::abs(exponent);
    char sign = exponent < 0 ? '-' : '+';
    char buffer[16];
    if (magnitude <= 99) {
        std::snprintf(buffer, sizeof buffer, "E%c%02d", sign, magnitude);
    } else if (magnitude <= 999) {
        std::snprintf(buffer, sizeof buffer, "%c%03d", sign, magnitude);
    } else {
        return stars(width);
    }
    text += buffer;
    return rightJustify(text, width);
}

std::string formatLogical(bool value, int width) {
    return rightJustify(value ? "T" : "F", width);
}

std::string formatText(std::string_view value, int width) {
    const auto w = static_cast<std::size_t>(width);
    if (value.size() >= w) return std::string(value.substr(0, w));
    return std::string(w - value.size(), ' ') + std::string(value);
}

std::optional<std::int32_t> parseInteger(std::string_view field) {
    const std::string text = withoutBlanks(field);
    if (text.empty()) return 0;
    std::size_t i = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max() ||
        value < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<float> parseReal(std::string_view field, int decimals) {
    const std::string text = withoutBlanks(field);
    if (text.empty()) return 0.0f;
    return parseRealText(text, decimals, true);
}

std::optional<bool> parseLogical(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    if (i == field.size()) return false;
    if (field[i] == '.') ++i;
    if (i == field.size()) return std::nullopt;
    if (field[i] == 'T' || field[i] == 't') return true;
    if (field[i] == 'F' || field[i] == 'f') return false;
    return std::nullopt;
}

std::optional<float> parseFreeReal(std::string_view item) {
    return parseRealText(item, 0, false);
}

std::optional<std::int32_t> parseFreeInteger(std::string_view item) {
    const std::string text(item);
    if (text.find_first_of(".EeDd") == std::string::npos) {
        // An integer form, or a sign-exponent real such as 1+2.
        if (auto value = parseInteger(text)) return value;
    }
    const auto real = parseRealText(text, 0, false);
    if (!real) return std::nullopt;
    const float truncated = std::trunc(*real);
    if (!(truncated >= -2147483648.0f && truncated < 2147483648.0f)) return std::nullopt;
    return static_cast<std::int32_t>(truncated);
}

}  // namespace common
