// TOPVAL: the highest block averages of every receptor, and the receptors
// ranked by their highest and second-highest averages.
#pragma once

#include "common/program.hpp"

namespace post {

// The command "TOPV": reads its cards from the input deck, runs the analysis
// and returns; a fatal error writes its message and ends the program.
void runTopval(common::Program& run);

}  // namespace post
