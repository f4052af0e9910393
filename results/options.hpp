// The command line of kobu-results, read with CLI11.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace results {

enum class Format { csv, plot, gpkg, tiff, geojson, html, netcdf };

// The files of one run of the deck: a concentration file and the hourly
// meteorological file the model read (empty without it), and its hourly
// emissions file when the deck reads one.
struct RunFiles {
    std::string concentrations;
    std::string meteorology;
    std::string emissions;  // the hourly emissions file, for contributions with PR024 1; empty without
};

// The most contour levels --levels takes: more than a map can show apart,
// and each level costs a pass over every grid.
inline constexpr std::size_t mostLevels = 50;

struct Options {
    std::string deck;
    // CONC [MET], or every --run (and the runs of --runs) in order.
    std::vector<RunFiles> runs;
    bool byRun = false;  // the runs were given by --run or --runs
    std::string out = "results";
    std::vector<std::int32_t> averages{1, 3, 8, 24};  // 1 always among them
    std::int32_t ranks = 4;
    std::optional<float> threshold;  // ug/m3
    std::vector<double> levels;      // ug/m3; empty: each map's own
    std::optional<std::int32_t> epsg;
    double originX = 0.0;
    double originY = 0.0;
    std::optional<std::string> siteFile;  // --site; without it DECK.site.json when it exists
    std::set<Format> formats{Format::csv, Format::plot, Format::gpkg, Format::tiff, Format::geojson, Format::html};
    std::int32_t window = 1;
    std::vector<std::string> forms;         // as given: "h4dm1h", "annual", ...
    std::optional<float> background;        // ug/m3, every hour
    std::optional<std::string> backgroundFile;
    std::optional<double> molecularWeight;  // g/mol, for ppb
    std::int32_t firstYear = 1950;          // two-digit years YY fall in firstYear .. firstYear + 99
    bool contributions = false;             // --contributions, or --groups
    std::optional<std::string> groups;      // --groups NAME=CODE,CODE;NAME=...

    bool wants(Format format) const { return formats.count(format) > 0; }
    // Several runs: each run's outputs in a folder of its own, the analysis
    // over all of them at the top.
    bool severalRuns() const { return runs.size() > 1; }
};

// Whether this build writes NetCDF (netCDF-C was found).
bool netcdfBuilt();

// The options, or the exit status when the run ends here: 0 after --help or
// --version (written to `out`), 2 after a bad option (the message written to
// `err` in the compiler form).
std::variant<Options, int> parseOptions(const std::vector<std::string>& arguments, std::ostream& out,
                                        std::ostream& err);

}  // namespace results
