// The model's main program: banner, keyword loop, section order, end of run.
#pragma once

#include <functional>

#include "common/program.hpp"
#include "model/run.hpp"

namespace model {

// The readers the keyword loop hands the sections to.  Each returns when its
// section is complete and ends the run itself on a fatal error.
struct SectionReaders {
    std::function<void(ModelRun&)> readParameters;  // followed by echoParameters
    std::function<void(ModelRun&)> echoParameters;
    std::function<void(ModelRun&)> readPoints;
    std::function<void(ModelRun&)> readStacks;
    std::function<void(ModelRun&)> readTerrain;
    std::function<void(ModelRun&)> runHourlyLoop;
};

// Banner, first page, keyword loop until END, EXECUTE or an error, the final
// page header and the program stop.
void runModelDeck(ModelRun& run, const SectionReaders& readers);

}  // namespace model
