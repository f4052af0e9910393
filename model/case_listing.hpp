// The detailed case listing (PR025 1) of an evaluated case-hour, written
// from the hour's result after the hourly loop's case-hour block.
#pragma once

#include "common/listing.hpp"
#include "model/evaluation.hpp"

namespace model {

// Every stack block of the hour in order: the block, and unless the stack
// was abandoned at full penetration before its first receptor line, the
// dilution speed line (PR004 option 1 or more), the receptor table header
// and the stack's receptor lines.  Writes nothing for a result without
// blocks.  Like the hourly listing, these records start no new pages.
void writeCaseListing(common::Listing& listing, const HourResult& result);

}  // namespace model
