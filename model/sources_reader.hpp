// The STACKS and POINTS sections of the input deck.
#pragma once

#include "model/run.hpp"

namespace model {

// Reads one STACKS section (the source card, then up to 35 stack cards up to
// "9999" or the end of the deck), replaces `run.site.stacks` and prints it.
void readStacks(ModelRun& run);

// Reads one POINTS section (up to 400 receptor cards up to "9999" or the end
// of the deck), replaces `run.site.receptors` and prints it on a new page with the
// receptors marked that lie below the stack base or above the lowest stack top.
void readPoints(ModelRun& run);

}  // namespace model
