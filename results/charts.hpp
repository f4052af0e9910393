// The report's charts as inline SVG: the hours of one receptor over the
// run, a wind rose and the frequencies of the stability classes, drawn with
// the conventions of tools/svg.hpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "common/concentration_record.hpp"
#include "results/timeline.hpp"
#include "tools/html.hpp"

namespace results {

// The values (ug/m3) of one receptor, record after record, as a line (an
// envelope of the lowest and highest values where more records than pixels
// share a column), with the threshold as a dashed line and the highest
// value marked.
tools::html::Markup timeSeriesChart(const std::vector<double>& values, const Timeline& timeline,
                            std::optional<float> threshold, const std::string& label);

// The share of records by the direction the wind blows from (16 sectors of
// 22.5 degrees, north at the top) and by wind speed class (SPD, m/s).
tools::html::Markup windRose(const std::vector<common::ConcentrationHeader>& headers);

// The share of records of each stability class, 1 (A) to 6 (F).
tools::html::Markup stabilityChart(const std::vector<common::ConcentrationHeader>& headers);

// Speed classes of the wind rose: lower bounds in m/s (SPD is a whole number).
inline constexpr std::int32_t windSpeedClasses[] = {1, 3, 5, 7, 10};
inline constexpr std::size_t windSectors = 16;

// The share of records in each sector (0 is north, 22.5 degrees wide and
// centred on 0; DIR 360 is north) and speed class (a speed below 1 m/s
// counts in the first).
using WindShares = std::array<std::array<double, std::size(windSpeedClasses)>, windSectors>;
WindShares windShares(const std::vector<common::ConcentrationHeader>& headers);

// The share of records in stability classes 1 to 6, and of the records
// outside them.
struct StabilityShares {
    std::array<double, 6> share{};
    double outside = 0.0;
};
StabilityShares stabilityShares(const std::vector<common::ConcentrationHeader>& headers);

}  // namespace results
