// Conversion of single fields between their text form and 32-bit values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// Output conversions.  Each returns exactly `width` characters: the value
// right-justified, or `width` asterisks when it does not fit.
std::string formatInteger(std::int32_t value, int width);                 // Iw
std::string formatFixed(float value, int width, int decimals);            // Fw.d
std::string formatExponent(float value, int width, int decimals);         // Ew.d
std::string formatLogical(bool value, int width);                         // Lw
std::string formatText(std::string_view value, int width);                // Aw

// The same conversions appended to a record being built.
void appendInteger(std::string& out, std::int32_t value, int width);
void appendFixed(std::string& out, float value, int width, int decimals);

// Input conversions of one field (the field's columns, already cut out and
// padded with blanks).  An empty optional means the field cannot be converted.
std::optional<std::int32_t> parseInteger(std::string_view field);         // Iw
std::optional<float> parseReal(std::string_view field, int decimals);     // Fw.d, Ew.d
std::optional<bool> parseLogical(std::string_view field);                 // Lw

// Free-format items: a value written in any integer or real form.
std::optional<float> parseFreeReal(std::string_view item);
std::optional<std::int32_t> parseFreeInteger(std::string_view item);      // real forms truncate

}  // namespace common
