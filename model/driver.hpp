// The model's main program: banner, keyword loop, section order, end of run.
#pragma once

#include <functional>

#include "common/program.hpp"
#include "model/run.hpp"

namespace model {

// The reader of one section of the deck.
using SectionReader = void (*)(ModelRun&);
// The reader of the EXECUTE section, which the caller gives (it may keep
// what it needs besides the run).
using ExecuteReader = std::function<void(ModelRun&)>;

// Banner, first page, keyword loop until END, EXECUTE or an error, the final
// page header and the program stop.  Each section is read by the model's
// own reader, which returns when its section is complete and ends the run
// itself on a fatal error.  EXECUTE is the caller's: kobu runs its hourly
// loop; a site loaded without a run (loadSite) ends there.
void runModelDeck(ModelRun& run, const ExecuteReader& execute);

}  // namespace model
