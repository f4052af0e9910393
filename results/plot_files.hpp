// Plot files: one value per receptor in fixed, whitespace-separated
// columns, as contouring tools read them, after a header of comment lines
// (each beginning with "*") naming the run.
//
// Columns: X, Y (output coordinates, m), the value (ug/m3), ground
// elevation (m), flagpole height (always 0), averaging period ("1-HR",
// "24-HR", "PERIOD", "DMAX-1HR", "8-HR-RUN"), source group ("ALL"), rank
// ("1ST", "2ND", ..., "MEAN" for the period), network id ("POINTS": the
// receptors of the POINTS section) and the date YYMMDDHH of the hour the
// period ends at (see timeline.hpp for files without dates).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "model/site.hpp"
#include "results/design_values.hpp"
#include "results/site_geometry.hpp"

namespace results {

// What the header says about the run.
struct RunDescription {
    std::string deck;
    std::string concentrations;
    std::string meteorology;  // empty without the file
    std::string crs;          // in words
};

std::string rankLabel(std::int32_t rank);  // "1ST", "22ND", "13TH"
std::string averagingLabel(const Series& series, std::int32_t window);

// The plot file of one series and rank (for the period, rank 1: the mean).
void writePlotFile(std::ostream& out, const RunDescription& run, const model::Site& site,
                   const std::vector<XY>& points, const DesignValues& values, std::size_t seriesIndex,
                   std::int32_t rank, const Timeline& timeline);

}  // namespace results
