// report.html: one self-contained page (inline SVG and CSS, no script, no
// resource from anywhere else) that shows a run's results to a person:
// the inputs in brief, the site map and one map per averaging time, the
// ranked tables, the time series of the receptor with the highest value, a
// wind rose and the stability classes.  Printable on A4.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "results/design_values.hpp"
#include "results/exceedances.hpp"
#include "results/forms.hpp"
#include "results/inputs.hpp"
#include "results/maps.hpp"
#include "results/plot_files.hpp"
#include "results/site_geometry.hpp"

namespace results {

// A design value with each group's part of it (g/m3).
struct ReportContribution {
    std::string what;  // "Highest 24-hour", "h4dm1h: the mean over the years of ..."
    float value = 0.0f;  // g/m3
    std::int32_t receptorIndex = 0;
    std::string date;  // empty for a mean
    std::vector<float> parts;
};

struct ReportInputs {
    const Inputs& inputs;
    const DesignValues& values;
    const std::vector<ValueMap>& maps;
    const std::vector<TerrainContour>& terrain;
    const std::vector<XY>& points;
    const Placement& placement;
    RunDescription run;
    bool localCrs = true;
    bool levelsGiven = false;
    std::vector<std::string> files;  // the other outputs written, as named in the output folder
    std::optional<double> molecularWeight;  // --ppb: every value in ppb as well
    std::string background;                 // in words ("10 ug/m3 in every hour"); empty without one
    std::optional<double> convergence;      // at the source, degrees clockwise from grid north to true north
    const std::vector<Exceedance>* exceedances = nullptr;  // with --threshold
    const std::vector<FormValues>* forms = nullptr;        // with --form
    std::vector<std::string> runLabels;                    // "run_1_88", one a run of the forms
    // The elevation model the terrain contours are drawn from; empty: from
    // the TERRAIN table.
    std::string terrainDem;
    // With contributions: the groups, and the design values shown with
    // their parts.
    const std::vector<std::string>* groupNames = nullptr;
    std::vector<ReportContribution> contributions;
};

std::string reportHtml(const ReportInputs& report);

// One run of several, for the report over all of them.
struct YearInReport {
    std::string label;  // "run_1_88"
    const Inputs* inputs = nullptr;
    const DesignValues* values = nullptr;
};

// The report over several runs: the forms, their maps (report.maps), and the
// runs' design values side by side; `report` holds the first run for what
// the runs share (the site, the coordinates).
std::string severalRunsReportHtml(const ReportInputs& report, const std::vector<YearInReport>& years);

// The class of the markers the site map draws, one per receptor.
inline constexpr const char* receptorMarkerClass = "receptor";

}  // namespace results
