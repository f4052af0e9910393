// The PARAMETERS section of the input deck.
#pragma once

#include "model/run.hpp"

namespace model {

// Reads the cards of one PARAMETERS section into `run.site.parameters`, up
// to the card whose columns 1-2 read "99".  A card with a wrong name or a
// value that cannot be read or is out of bounds prints its message and ends
// the run.
void readParameters(ModelRun& run);

}  // namespace model
