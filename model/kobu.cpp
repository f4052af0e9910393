#include "model/kobu.hpp"

#include "model/driver.hpp"
#include "model/hourly_loop.hpp"
#include "model/parameter_echo.hpp"
#include "model/parameters_reader.hpp"
#include "model/sources_reader.hpp"
#include "model/terrain_reader.hpp"

namespace model {

int runModel(records::ProgramIo& io) {
    return records::runProgram(io, [](records::Program& program) {
        ModelRun run(program);
        const SectionReaders readers{readParameters, echoParameters, readPoints,
                                     readStacks,     readTerrain,    runHourlyLoop};
        runModelDeck(run, readers);
    });
}

}  // namespace model
