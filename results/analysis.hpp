// What kobu-results makes of its inputs before it writes a file: each run
// read (the deck, its concentration and meteorological files), the
// background added, its design values and exceedances; the forms over the
// runs; with contributions, the groups and every design value's parts; the
// site placed in the outputs' system.  The writers (kobu_results.cpp) only
// read it.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "results/background.hpp"
#include "results/contributions.hpp"
#include "results/coordinates.hpp"
#include "results/dem_terrain.hpp"
#include "results/design_values.hpp"
#include "results/exceedances.hpp"
#include "results/forms.hpp"
#include "results/inputs.hpp"
#include "results/options.hpp"
#include "results/site_geometry.hpp"

namespace results {

// One run of the deck: its files, the background added to its values, and
// what is made of them.
struct RunAnalysis {
    Inputs inputs;
    std::vector<float> background;  // g/m3, one a record; empty without a background
    DesignValues values;
    std::vector<Exceedance> exceedances;
    std::string label;  // "run_1_88": N its place among the runs, YY the year of its first record
    RunFiles files;
    // With contributions: the file's own values (before a background), the
    // values asked for and the rows that show them.
    Concentrations raw;
    Contributions contributions;
    std::vector<ContributionRow> rows;            // top.csv's values, then each receptor's highest
    std::vector<std::size_t> exceedanceAsks;      // one an exceedance
    std::vector<std::vector<std::optional<std::size_t>>> formAsks;  // [form][receptor]
};

// What the whole analysis shares: the options, the site's place, the
// background, the runs and the forms over them.
struct Analysis {
    Analysis(const Options& given, Coordinates place, Background added, std::ostream& messages)
        : options(given), coordinates(std::move(place)), background(std::move(added)), err(messages) {}

    const Options& options;
    Coordinates coordinates;
    Background background;
    std::vector<RunAnalysis> runs;
    std::vector<FormValues> forms;
    std::optional<Groups> groups;           // with contributions
    std::vector<ContributionRow> formRows;  // each form's value at each receptor, with contributions
    Placement placement;
    std::vector<XY> points;
    std::vector<TerrainContour> terrain;  // of the TERRAIN table
    std::optional<DemTerrain> dem;        // the report's terrain from the site's elevation model
    std::ostream& err;

    const model::Site& site() const { return runs.front().inputs.site; }
    const tools::Crs& crs() const { return coordinates.crs; }
};

// The runs of `options` read and analysed.  Throws InputFailure for an
// input that cannot be used.
Analysis analyse(const Options& options, std::ostream& err);

// The background in words for the report and the NetCDF file ("10 ug/m3 in
// every hour"); empty without one.
std::string backgroundWords(const Background& background);

}  // namespace results
