// Plot files: one value per receptor in fixed, whitespace-separated
// columns, as contouring tools read them, after a header of comment lines
// (each beginning with "*") naming the run.
//
// Columns, in the usual layout of plot files: X, Y (output coordinates, m),
// the value (ug/m3), ground elevation ZELEV (m), hill height scale ZHILL (m:
// the model has no other than the receptor's ground, so ZELEV again),
// flagpole height ZFLAG (always 0), averaging period ("1-HR", "24-HR",
// "PERIOD", "DMAX-1HR", "8-HR-RUN"), source group ("ALL", or a group of
// stacks), rank ("1ST", "2ND", ..., "MEAN" for the period), network id
// ("POINTS": the receptors of the POINTS section) and the date YYMMDDHH of
// the hour the period ends at (see timeline.hpp for files without dates).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "model/site.hpp"
#include "results/design_values.hpp"
#include "results/forms.hpp"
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

// One plot file's values and the words of its header.
struct PlotContent {
    std::string what;       // the first line after the program: "plot file of the 24-hour values, rank 1 ..."
    std::string averaging;  // AVE
    std::string group = "ALL";
    std::string rank;                  // RANK
    std::vector<double> values;        // ug/m3, per receptor (microgramsPerCubicMetreWide)
    std::vector<std::string> dates;    // YYMMDDHH, per receptor
    std::vector<std::string> notes;    // header lines of their own (without the "* ")
    bool dated = true;                 // the dates are YYMMDDHH, not case-hours
};

// The content of the plot file of one series and rank (for the period,
// rank 1: the mean).
PlotContent seriesPlot(const model::Site& site, const DesignValues& values, std::size_t seriesIndex,
                       std::int32_t rank, const Timeline& timeline);

// The plot file of a form over several runs (`labels`, "run_N_YY"): its
// value at each receptor; dated, for the highest of the years' values, by
// its hour in the year it comes from, and 00000000 for a mean of the years.
PlotContent formPlot(const FormValues& form, const std::vector<std::string>& labels);

void writePlotFile(std::ostream& out, const RunDescription& run, const model::Site& site,
                   const std::vector<XY>& points, const PlotContent& content);
void writePlotFile(std::ostream& out, const RunDescription& run, const model::Site& site,
                   const std::vector<XY>& points, const DesignValues& values, std::size_t seriesIndex,
                   std::int32_t rank, const Timeline& timeline);

}  // namespace results
