// AVERAGE: moving averages of file 8 written to file 9 as a new
// concentration file.
#pragma once

#include "common/program.hpp"

namespace post {

// The command "AVER": reads its cards from the input deck, runs the analysis
// and returns; a fatal error writes its message and ends the program.
void runAverage(common::Program& run);

}  // namespace post
