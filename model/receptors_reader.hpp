// The POINTS section of the input deck: the receptors.
#pragma once

#include "model/run.hpp"

namespace model {

// Reads one POINTS section (up to 400 receptor cards up to "9999" or the end
// of the deck), replaces `run.site.receptors` and prints it on a new page
// with the receptors marked that lie below the stack base or above the
// lowest stack top.
void readPoints(ModelRun& run);

}  // namespace model
