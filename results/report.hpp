// report.html: one self-contained page (inline SVG and CSS, no script, no
// resource from anywhere else) that shows a run's results to a person:
// the inputs in brief, the site map and one map per averaging time, the
// ranked tables, the time series of the receptor with the highest value, a
// wind rose and the stability classes.  Printable on A4.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "results/design_values.hpp"
#include "results/inputs.hpp"
#include "results/maps.hpp"
#include "results/plot_files.hpp"
#include "results/site_geometry.hpp"

namespace results {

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
};

std::string reportHtml(const ReportInputs& report);

// The class of the markers the site map draws, one per receptor.
inline constexpr const char* receptorMarkerClass = "receptor";

}  // namespace results
