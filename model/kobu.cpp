#include "model/kobu.hpp"

#include <memory>

#include "model/driver.hpp"
#include "model/hourly_loop.hpp"
#include "model/run_summary.hpp"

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
        runModelDeck(run, runHourlyLoop);
    });
}

}  // namespace model
