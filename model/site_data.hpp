// The site of a model run: its parameters, stacks, receptors and terrain, as
// the deck's sections set them.  Complete when EXECUTE starts and unchanged
// while the hours are evaluated, it is what every evaluation reads besides
// its hour; loadSite gives it to the tools.  Plain values: no record layer.
#pragma once

#include "model/parameters.hpp"
#include "model/sources.hpp"
#include "model/terrain_table.hpp"

namespace model {

struct Site {
    ModelParameters parameters;
    StackSet stacks;
    ReceptorSet receptors;    // with their names
    TerrainTable terrain;     // all zero without a TERRAIN section
    bool hasTerrain = false;  // a TERRAIN section was read
};

}  // namespace model
