// The listing of the model parameters after every PARAMETERS section.
#pragma once

#include "model/run.hpp"

namespace model {

// Prints all 25 parameters in words, with the user coefficient tables when
// PR006 is 1, and starts a new page at the end.
void echoParameters(ModelRun& run);

}  // namespace model
