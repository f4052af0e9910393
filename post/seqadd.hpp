// SEQADD: the weighted sum of up to five concentration files, record by
// record, written to file 10.
#pragma once

#include "common/program.hpp"

namespace post {

// The command "SEQA": reads its cards from the input deck, runs the analysis
// and returns; a fatal error writes its message and ends the program.
void runSeqadd(common::Program& run);

}  // namespace post
