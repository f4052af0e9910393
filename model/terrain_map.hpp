// The listing of a TERRAIN section: the table of contour distances and the
// map of contours, source and receptors.
#pragma once

#include "common/listing.hpp"
#include "model/sources.hpp"
#include "model/terrain_table.hpp"

namespace model {

// The table of distances by direction under the 20 contour elevations.
void writeTerrainTable(common::Listing& listing, const TerrainTable& terrain);

// The 55 by 55 map on a page of its own: the contours of every direction,
// the source and the receptors, scaled to the extents of the farthest
// contours.  The page counts in the page number but has no page header.
void writeTerrainMap(common::Listing& listing, const TerrainTable& terrain, const StackSet& stacks,
                     const ReceptorSet& receptors);

}  // namespace model
