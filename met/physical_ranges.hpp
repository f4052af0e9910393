// The physical ranges of observed values.  A value outside its range is a
// fault of the file (EPW, CSV) or, in a TMY3 file, a missing value.
#pragma once

namespace met::ranges {

inline constexpr double directionMax = 360.0;   // degrees, from 0
inline constexpr double speedMax = 90.0;        // m/s, from 0
inline constexpr double temperatureMin = -90.0; // degrees Celsius
inline constexpr double temperatureMax = 60.0;
inline constexpr double tenthsMax = 10.0;       // cloud cover, from 0
inline constexpr double oktasMax = 8.0;
inline constexpr double ceilingMax = 30000.0;   // m, from 0
inline constexpr double mixingHeightMax = 10000.0;  // m, from 0

inline bool within(double value, double low, double high) { return value >= low && value <= high; }

}  // namespace met::ranges
