#include "model/kobu.hpp"

#include <memory>

#include "model/driver.hpp"
#include "model/hourly_loop.hpp"
#include "model/parameter_echo.hpp"
#include "model/parameters_reader.hpp"
#include "model/receptors_reader.hpp"
#include "model/run_summary.hpp"
#include "model/stacks_reader.hpp"
#include "model/terrain_reader.hpp"

namespace model {

namespace {

constexpr int meteorologicalFileUnit = 7;

}  // namespace

int runModel(common::ProgramIo& io) {
    return common::runProgram(io, [](common::Program& program) {
        ModelRun run(program);
        // The summary is written when the program has ended, after the run
        // state is gone: it keeps its counts itself.
        const auto summary = std::make_shared<ModelSummary>();
        run.summary = summary.get();
        program.summary().addSource([summary, &program](common::RunSummary& lines) {
            summary->write(lines, program.diagnostics(), program.files().nameOf(meteorologicalFileUnit));
        });
        const SectionReaders readers{readParameters, echoParameters, readPoints,
                                     readStacks,     readTerrain,    runHourlyLoop};
        runModelDeck(run, readers);
    });
}

}  // namespace model
