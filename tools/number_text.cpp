#include "tools/number_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "tools/text.hpp"

namespace tools {

namespace {

// The value rounded to 12 significant digits.
double tidy(double value) {
    if (value == 0.0) return 0.0;
    const double scale = std::pow(10.0, 11 - std::floor(std::log10(std::abs(value))));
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
    if (decimals > 8) return fmt::format("{:.{}g}", value, digits);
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
    if (values.empty()) return levels;
    const double highest = *std::max_element(values.begin(), values.end());
    const double lowest = *std::min_element(values.begin(), values.end());
    if (!(highest > 0.0)) return levels;
    const double floor = std::max(lowest, highest / 100.0);
    for (double decade = std::pow(10.0, std::floor(std::log10(floor)) - 1); decade <= highest; decade *= 10.0) {
        for (const double step : oneTwoFive) {
            const double level = tidy(step * decade);
            if (level > floor && level <= highest) levels.push_back(level);
        }
    }
    if (levels.size() >= 4) return levels;
    levels.clear();
    const double step = roundDown((highest - lowest) / 5.0, oneTwoFive);
    if (!(step > 0.0)) return {tidy(highest)};
    for (double k = std::floor(lowest / step) + 1; k * step <= highest * (1.0 + 1e-12); k += 1.0)
        levels.push_back(tidy(k * step));
    return levels;
}

std::string percentText(double share) {
    const double value = share * 100.0;
    const bool whole = std::abs(value - std::round(value)) < 1e-9;
    return whole || value >= 10.0 ? fmt::format("{:.0f}%", value) : fmt::format("{:.1f}%", value);
}

}  // namespace tools
