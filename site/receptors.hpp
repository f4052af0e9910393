// The receptors and stacks kobu-site is given: rings and grids around the
// source, and CSV files of receptors and of stacks.
#pragma once

#include <string>
#include <vector>

#include "site/deck_sections.hpp"
#include "site/diagnostics.hpp"
#include "site/elevation.hpp"
#include "site/options.hpp"

namespace site {

inline constexpr std::size_t maxNameLength = 31;

struct Receptor {
    Point deck;        // deck metres
    std::string name;  // up to 31 characters
    Place place;       // the CSV line it came from, if any
};

// N receptors on each ring, on bearings 360/N, 2*360/N, ..., 360 degrees
// (clockwise from north), ring by ring: "R1KM090", "R0.5KM022.5".
std::vector<Receptor> ringReceptors(const RingsSpec& rings, Point source);
// The points of a grid of the spacing centred on the source that lie
// within the radius, the source itself left out, from north to south and
// west to east: "GRID E1.5 S0.5" (km from the source, with the decimals of
// the spacing).
std::vector<Receptor> gridReceptors(const GridSpec& grid, Point source);
// One receptor per line x,y,name, in the DEM's coordinate system.
std::vector<Receptor> csvReceptors(const CsvSpec& csv, const CoordinateFrames& frames);

// The stacks of a CSV file: one per line
// name,height,diameter,velocity,temperature,rate (m, m, m/s, K, g/s).
std::vector<StackCard> readStacks(const std::string& path);

// The records of a CSV file (tools/csv.hpp), each field trimmed of blanks
// and tabs unless quoted; blank lines and lines starting with # are left
// out.  A first line whose field `numericField` is not a number is a
// heading, left out too.
struct CsvLine {
    long line = 0;
    std::string text;  // the whole record
    std::vector<std::string> fields;
    std::vector<std::size_t> starts;  // where each field begins in `text`
};
std::vector<CsvLine> readCsv(const std::string& path, std::size_t numericField);

}  // namespace site
