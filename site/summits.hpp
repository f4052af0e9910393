// The summits within the radius, for --hills.
#pragma once

#include <vector>

#include "site/elevation.hpp"

namespace site {

struct Summit {
    Point deck;  // deck metres, the centre of the summit's cell
    double metres = 0.0;
};

struct SummitRule {
    double radiusMetres = 0.0;   // summits lie within it
    double spacingMetres = 1000.0;
    double reliefMetres = 0.0;
    double clearOfSourceMetres = 100.0;
};

// A cell is a summit when its centre lies within the radius but farther
// than `clearOfSourceMetres` from the source, no cell within `spacingMetres`
// (a square of that half-width, in cells at the source) is higher, and it
// rises at least `reliefMetres` above the lowest cell of that square.  Of
// summits closer to each other than the spacing (the cells of a flat top),
// only the highest is kept, and of equal ones the first from the north-west.
// Highest first.
std::vector<Summit> findSummits(const Ground& ground, const SummitRule& rule);

}  // namespace site
