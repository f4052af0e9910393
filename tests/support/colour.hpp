// Colours as a page gives them: "#rrggbb" read as a number, and the CIE
// L* the eye sees them by.
#pragma once

#include <cmath>
#include <string>

namespace testing_support {

// "#rrggbb" as 0xrrggbb.
inline int colourValue(const std::string& hex) { return std::stoi(hex.substr(1), nullptr, 16); }

// The CIE L* of a colour 0xrrggbb (sRGB, D65): 0 black to 100 white.
inline double lightness(int colour) {
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double y =
        0.2126 * linear(colour >> 16) + 0.7152 * linear((colour >> 8) & 0xff) + 0.0722 * linear(colour & 0xff);
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

}  // namespace testing_support
