// The report's charts as inline SVG: the hours of one receptor over the
// run, a wind rose and the frequencies of the stability classes, drawn with
// the conventions of results/svg.hpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/concentration_record.hpp"
#include "results/timeline.hpp"

namespace results {

// The values (ug/m3) of one receptor, record after record, as a line (an
// envelope of the lowest and highest values where more records than pixels
// share a column), with the threshold as a dashed line and the highest
// value marked.
std::string timeSeriesChart(const std::vector<double>& values, const Timeline& timeline,
                            std::optional<float> threshold, const std::string& label);

// The share of records by the direction the wind blows from (16 sectors of
// 22.5 degrees, north at the top) and by wind speed class (SPD, m/s).
std::string windRose(const std::vector<records::ConcentrationHeader>& headers);

// The share of records of each stability class, 1 (A) to 6 (F).
std::string stabilityChart(const std::vector<records::ConcentrationHeader>& headers);

// Speed classes of the wind rose: lower bounds in m/s (SPD is a whole number).
inline constexpr std::int32_t windSpeedClasses[] = {1, 3, 5, 7, 10};

}  // namespace results
