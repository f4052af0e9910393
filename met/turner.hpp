// Pasquill's stability classes by Turner's method (D. B. Turner, "A diffusion
// model for an urban area", J. Appl. Meteor. 3, 1964, 83-91): a net radiation
// index from the sun's elevation, the total cloud cover and the ceiling, and
// the class from the index and the wind speed in knots by Turner's key.
#pragma once

#include <optional>

namespace met {

// The ceilings of the method, 7000 ft and 16000 ft, in metres.
inline constexpr double lowCeilingM = 7000.0 * 0.3048;    // 2133.6 m
inline constexpr double highCeilingM = 16000.0 * 0.3048;  // 4876.8 m
// One knot in m/s.
inline constexpr double metresPerSecondPerKnot = 0.514444;

// The insolation class from the sun's elevation in degrees: above 60 is 4,
// above 35 is 3, above 15 is 2, else 1.
int insolationClass(double elevation);

// The net radiation index, -2 to 4, of an hour: night or day, the sun's
// elevation, the total cover in tenths and the ceiling in metres
// (unlimitedCeiling for none).  nullopt when the rule for the hour needs a
// ceiling that is missing.
std::optional<int> netRadiationIndex(bool night, double elevation, double coverTenths,
                                     std::optional<double> ceiling);

// A wind speed in m/s as whole knots: the integer part of kt + 0.5.
int wholeKnots(double speed);

// Turner's key: the class, 1 to 7, for a speed in whole knots (0 or more)
// and a net radiation index (-2 to 4).
int turnerClass(int knots, int index);

}  // namespace met
