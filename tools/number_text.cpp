#include "tools/number_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "tools/text.hpp"

namespace tools {

namespace {

// The value rounded to 12 significant digits (a value so small that the
// scale is beyond 64-bit reals as it is).
double tidy(double value) {
    if (value == 0.0) return 0.0;
    const double scale = std::pow(10.0, 11 - std::floor(std::log10(std::abs(value))));
    if (!std::isfinite(scale)) return value;
    return std::round(value * scale) / scale;
}

// Trailing zeros after a decimal point, and then the point, left out.
void dropTrailingZeros(std::string& text) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
}

}  // namespace

std::optional<double> parsedNumber(std::string_view typed) {
    const std::string text = trimmed(typed);
    std::string_view view(text);
    if (!view.empty() && view.front() == '+') view.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (view.empty() || error != std::errc() || end != view.data() + view.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string decimalText(double value, int mostDecimals) {
    std::string text = fmt::format("{:.{}f}", value, mostDecimals);
    if (text.find('.') != std::string::npos) dropTrailingZeros(text);
    if (text == "-0") text = "0";
    return text;
}

std::string significant(double value, int digits) {
    if (value == 0.0 || !std::isfinite(value)) return "0";
    const int exponent = static_cast<int>(std::floor(std::log10(std::abs(value))));
    const int decimals = std::max(0, digits - 1 - exponent);
    if (decimals > 8 || exponent >= 15) return fmt::format("{:.{}g}", value, digits);
    return fmt::format("{:.{}f}", value, decimals);
}

std::string compact(double value, int digits) {
    std::string text = significant(value, digits);
    if (text.find('.') != std::string::npos && text.find('e') == std::string::npos) dropTrailingZeros(text);
    return text;
}

double roundDown(double value, std::span<const double> steps, double tolerance) {
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    double best = decade;
    for (const double step : steps)
        if (step * decade <= value * (1.0 + tolerance)) best = step * decade;
    return best;
}

double roundUp(double value, std::span<const double> steps, double tolerance) {
    if (!(value > 0.0)) return 1.0;
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    for (const double step : steps)
        if (step * decade >= value * (1.0 - tolerance)) return step * decade;
    return 10.0 * decade;
}

std::vector<double> niceLevels(const std::vector<double>& values) {
    std::vector<double> levels;
    double highest = -std::numeric_limits<double>::infinity();
    double lowest = std::numeric_limits<double>::infinity();
    for (const double value : values) {
        if (!std::isfinite(value)) continue;
        highest = std::max(highest, value);
        lowest = std::min(lowest, value);
    }
    if (!(highest > 0.0)) return levels;
    const double floor = std::max(lowest, highest / 100.0);
    // The decades end above the highest value, at the latest where they
    // pass the largest 64-bit real; below the smallest they start at it.
    double first = std::pow(10.0, std::floor(std::log10(floor)) - 1);
    if (!(first > 0.0)) first = std::numeric_limits<double>::denorm_min();
    for (double decade = first; decade <= highest; decade *= 10.0) {
        for (const double step : oneTwoFive) {
            const double level = tidy(step * decade);
            if (level > floor && level <= highest) levels.push_back(level);
        }
    }
    if (levels.size() >= 4) return levels;
    levels.clear();
    // A fifth of the range, taken in two halves where the range itself is
    // beyond 64-bit reals.
    const double range = highest - lowest;
    const double fifth = std::isfinite(range) ? range / 5.0 : highest / 5.0 - lowest / 5.0;
    const double step = roundDown(fifth, oneTwoFive);
    if (!(step > 0.0)) return {tidy(highest)};
    // Counted, not stepped: the step is about a fifth of the range, so at
    // most thirteen multiples lie in it, and a count ends even where the
    // multiples are too close together for 64-bit reals to tell apart.
    const double multiple = std::floor(lowest / step) + 1;
    for (int k = 0; k < 16 && (multiple + k) * step <= highest * (1.0 + 1e-12); ++k) {
        const double level = tidy((multiple + k) * step);
        if (levels.empty() || level > levels.back()) levels.push_back(level);
    }
    if (levels.empty()) return {tidy(highest)};
    return levels;
}

std::string percentText(double share) {
    const double value = share * 100.0;
    const bool whole = std::abs(value - std::round(value)) < 1e-9;
    return whole || value >= 10.0 ? fmt::format("{:.0f}%", value) : fmt::format("{:.1f}%", value);
}

std::string shortestDecimal(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

double decimalValue(float value) { return std::strtod(shortestDecimal(value).c_str(), nullptr); }

}  // namespace tools
