// The receptors and stacks kobu-site is given: rings and grids around the
// source, and CSV files of receptors and of stacks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "site/deck_sections.hpp"
#include "site/diagnostics.hpp"
#include "site/elevation.hpp"
#include "site/options.hpp"

namespace site {

// The name field of a receptor card: columns 41-72 (8A4).
inline constexpr std::size_t maxNameLength = 32;

// Where a receptor comes from, as the site file names it.
enum class ReceptorKind : std::uint8_t { ring, grid, file, hill };
const char* kindName(ReceptorKind kind);

struct Receptor {
    Point deck;        // deck metres
    std::string name;  // up to 32 characters
    Place place;       // the CSV line it came from, if any
    ReceptorKind kind = ReceptorKind::file;
};

// N receptors on each ring, on bearings 360/N, 2*360/N, ..., 360 degrees
// (clockwise from north), ring by ring: "R1KM090", "R0.5KM022.5".
std::vector<Receptor> ringReceptors(const RingsSpec& rings, Point source);
// The points of a grid of the spacing centred on the source that lie
// within the radius, the source itself left out, from north to south and
// west to east: "GRID E1.5 S0.5" (km from the source, with the decimals of
// the spacing).  A grid of more than the model's 400 is a SiteError.
std::vector<Receptor> gridReceptors(const GridSpec& grid, Point source);
// The receptors of a grid, counted as gridReceptors chooses them, without
// making them: exactly up to a radius of 1000 spacings, and beyond that the
// area of the circle in cells (then far more than the model takes).  In a
// real, as a fine grid's reach overflows any integer.
double gridCount(const GridSpec& grid);
// One receptor per line x,y,name, in the DEM's coordinate system.
std::vector<Receptor> csvReceptors(const CsvSpec& csv, const CoordinateFrames& frames);

// The stacks of a CSV file: one per line
// name,height,diameter,velocity,temperature,rate (m, m, m/s, K, g/s); a
// value the model finds implausible is warned about as the model does.
std::vector<StackCard> readStacks(const std::string& path, Diagnostics& diagnostics);

// The records of a CSV file (tools/csv.hpp), each field trimmed of blanks
// and tabs unless quoted; blank lines and lines starting with # are left
// out, and so is a first record that is the heading: the column names
// `heading`, in any letter case.  More than `most` records are a SiteError
// naming `what` (and the file is not read on).  The file must be a regular
// file (not a folder, a device or a pipe) of at most maxCsvBytes, or it is
// a SiteError.
struct CsvLine {
    long line = 0;
    std::string text;  // the whole record
    std::vector<std::string> fields;
    std::vector<std::size_t> starts;  // where each field begins in `text`
    std::vector<bool> quoted;
    bool first = false;  // the file's first record (no heading before it)
};
inline constexpr std::uintmax_t maxCsvBytes = 16 * 1024 * 1024;
std::vector<CsvLine> readCsv(const std::string& path, std::span<const std::string_view> heading, std::size_t most,
                             const std::string& what);

}  // namespace site
