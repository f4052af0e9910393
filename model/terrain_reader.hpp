// The TERRAIN section of the input deck.
#pragma once

#include "model/run.hpp"

namespace model {

// Reads one TERRAIN section (the header card and 36 direction card pairs),
// replaces `run.site.terrain` (and sets `run.site.hasTerrain`), prints the
// table of contour distances on a new page and the map of contours, source
// and receptors on a page of its own.
void readTerrain(ModelRun& run);

}  // namespace model
