// The STACKS section of the input deck.
#pragma once

#include "model/run.hpp"

namespace model {

// Reads one STACKS section (the source card, then up to 35 stack cards up to
// "9999" or the end of the deck), replaces `run.site.stacks` and prints it.
void readStacks(ModelRun& run);

}  // namespace model
