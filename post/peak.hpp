// PEAK: threshold exceedances of consecutive block averages, with the
// highest block average and the exceedance count of every receptor.
#pragma once

#include "common/program.hpp"

namespace post {

// The command "PEAK": reads its cards from the input deck, runs the analysis
// and returns; a fatal error writes its message and ends the program.
void runPeak(common::Program& run);

}  // namespace post
