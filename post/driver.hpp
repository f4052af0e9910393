// postkobu: the banner, the page header and the command loop.
#pragma once

#include "common/program.hpp"

namespace post {

// The program's entry: runs the input deck's commands and ends through the
// program stop (status 0) or a run-time error of the record layer (status 1).
int runPostProcessor(common::ProgramIo& io);

// The page header of every page of the listing.
void writePageHeader(common::Listing& listing);

// Banner, first page, and the commands of the deck up to "END " or its end.
void runCommands(common::Program& run);

}  // namespace post
