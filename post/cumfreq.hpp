// CUMFREQ: the frequency distribution of block averages over concentration
// levels, cumulated, with the mean, for every receptor.
#pragma once

#include "common/program.hpp"

namespace post {

// The command "CUMF": reads its cards from the input deck, runs the analysis
// and returns; a fatal error writes its message and ends the program.
void runCumfreq(common::Program& run);

}  // namespace post
