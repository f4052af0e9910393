// The dispersion model's program entry.
#pragma once

#include "common/program.hpp"

namespace model {

// Runs the model on the input deck of `io`: listing to `io.listing`, the
// hourly meteorological file (file 7), the hourly emissions file (file 8,
// only when PR024 is 1) and the concentration file (file 9) bound to the
// arguments in the order of first use.  Returns the exit status.
int runModel(common::ProgramIo& io);

}  // namespace model
