// The command line of kobu-site.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tools/xy.hpp"

namespace site {

using Point = tools::XY;

// One --receptors value.
struct RingsSpec {  // rings:R1,R2,...:N
    std::vector<double> radiiKm;
    int bearings = 36;
};
struct GridSpec {  // grid:DX:R
    double spacingKm = 1.0;
    double radiusKm = 1.0;
};
struct CsvSpec {  // csv:FILE, or FILE
    std::string path;
};
using ReceptorSpec = std::variant<RingsSpec, GridSpec, CsvSpec>;

// Reads one --receptors value; a malformed one is a SiteError, and so is
// a ring or grid of more receptors than the model takes, refused from its
// count before any receptor is made.
ReceptorSpec parseReceptorSpec(const std::string& text);

// What to do with a receptor where the elevation model has no ground (off
// it, or on cells without data): refuse it, or give it the stack base's
// height (--off-dem base).
enum class OffDem { error, base };

inline constexpr int maxContours = 20;

struct SiteOptions {
    std::string demPath;
    std::optional<Point> source;        // in the DEM's coordinate system
    std::optional<Point> sourceLonLat;  // longitude, latitude on WGS 84
    std::string crs;                    // the deck's coordinate system; empty: chosen from the DEM
    std::optional<double> baseHeight;   // vertical user units
    int contours = maxContours;
    std::optional<double> first;  // vertical user units
    std::optional<double> step;   // vertical user units
    double radiusKm = 20.0;
    std::vector<ReceptorSpec> receptors;
    bool hills = false;
    std::string stacksPath;
    std::string pollutant;
    double horizontalScale = 1000.0;  // PR001: metres per horizontal user unit
    double verticalScale = 0.3048;    // PR002: metres per vertical user unit
    std::string demUnits;             // "m" or "ft" as stated; empty: the DEM's own tag
    OffDem offDem = OffDem::error;
    std::string outPath;              // empty: standard output
    std::string previewDir;           // empty: no preview
};

// The run asked for, or an answer to give at once: the usage (status 0),
// the version (status 0), or a usage error (status 2, text for standard
// error).
struct ImmediateAnswer {
    int status = 0;
    std::string text;
    bool toStandardError = false;
};
using CommandLine = std::variant<SiteOptions, ImmediateAnswer>;

// `arguments` without the program name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace site
