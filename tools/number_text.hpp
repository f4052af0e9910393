// Numbers for people: on pages, in names and in messages.  Values written
// with as many decimals as they need up to a limit, with a number of
// significant digits, and the round numbers of scales, ticks, grid cells
// and contour levels (1, 2 or 5 times a power of ten, and their kin).
// Files that programs read back take their numbers elsewhere: by the
// record layer's layouts, or the shortest form that reads back exactly.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// A number as people type one (on a command line, in a CSV file): blanks
// and tabs around it, a "+" or "-" before it, a decimal point or an
// exponent as they like; nothing else, and a finite value.
std::optional<double> parsedNumber(std::string_view text);

// `value` with at most `mostDecimals` decimals, trailing zeros and a
// trailing point left out, and no minus sign on a zero: "12.5", "-3",
// "0.25" (2 decimals), "0" for -0.001.
std::string decimalText(double value, int mostDecimals);

// `value` with `digits` significant digits, without an exponent for
// ordinary magnitudes ("437.3", "0.0123", 12000 as "12000"; with one below
// 1E-8 and from 1E15 on, "3e-09", "3.403e+44"); a zero or a value that is
// not finite is "0".
std::string significant(double value, int digits);
// The same without trailing zeros after the decimal point ("300", "2.5").
std::string compact(double value, int digits);

// The steps of round numbers within a power of ten.
inline constexpr double oneTwoFive[] = {1.0, 2.0, 5.0};
// With 2.5 too, for grid cells ("25 m").
inline constexpr double oneTwoTwoFiveFive[] = {1.0, 2.0, 2.5, 5.0};
// Finer steps, for the top of a chart's axis.
inline constexpr double chartSteps[] = {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0};

// The largest of `steps` (ascending, the first 1) times a power of ten
// that is not above `value`, where within `tolerance` of it (relative)
// counts as not above: 1, 2 or 5 times a power of ten for a scale bar or a
// tick step.  `value` above 0; 0 gives 0.
double roundDown(double value, std::span<const double> steps, double tolerance = 1e-9);
// The smallest of `steps` (ascending, the last 10) times a power of ten
// that is not below `value` within `tolerance`; 1 for a value not above 0.
double roundUp(double value, std::span<const double> steps, double tolerance = 1e-9);

// Round contour levels spanning `values`: the numbers 1, 2 and 5 times a
// power of ten above both the lowest value and a hundredth of the highest,
// up to the highest; when that gives fewer than four, multiples of a round
// step (1, 2 or 5 times a power of ten, about a fifth of the range)
// instead.  None when no value is above 0.  Each level is rounded to 12
// significant digits, so that 0.1 * 3 reads 0.3.  Values that are not
// finite are left out; any finite values, of either sign and up to the
// largest 64-bit real, give at most sixteen levels.
std::vector<double> niceLevels(const std::vector<double>& values);

// A share as per cent for a chart: whole per cents and shares of 10 % or
// more without decimals, smaller ones with one ("12%", "2.5%", "0%").
std::string percentText(double share);

// "437.2961": the shortest decimal form that reads back as `value`.
std::string shortestDecimal(float value);
// The double nearest to that decimal form: 437.2961 rather than the float's
// exact binary value 437.29610443115234, for writers that hold 64-bit reals
// (GeoPackage and NetCDF attributes, JSON).
double decimalValue(float value);

}  // namespace tools
