#include "common/program.hpp"

#include <chrono>
#include <cstdio>
#include <new>
#include <optional>

#include "common/card_check.hpp"
#include "common/input_error.hpp"

namespace common {

Program::Program(ProgramIo& io)
    : io_(io),
      listing_(io.listing),
      deck_(io.deck, 5),
      diagnostics_(io.errors, io.program),
      files_(io.arguments, listing_, io.console) {
    diagnostics_.nameFiles([this](int unit) { return files_.nameOf(unit); });
    diagnostics_.observe(io.observeDiagnostics);
    for (const auto& [unit, stream] : io.outputStreams) files_.writeInto(unit, *stream);
    for (const std::string& warning : io.settingWarnings) {
        InputError at;
        at.unit = 0;
        at.message = warning;
        diagnostics_.warning(at);
    }
    // In the programs the prompt's answers come from the deck's own stream:
    // they are then lines of the deck, counted with its cards.
    const bool consoleIsDeck = static_cast<const std::istream*>(&io.console) == &io.deck;
    files_.promptThrough(consoleIsDeck ? &deck_ : nullptr, &diagnostics_, io.consoleIsTerminal);
    // Every card of the deck is looked at once, with the layout that read it.
    deck_.observeCards([this](const CardUse& use) {
        for (CardProblem& problem : checkCard(use)) {
            InputError at;
            at.unit = deck_.unit();
            at.line = use.recordNumber;
            at.card = std::string(use.record);
            at.field = std::move(problem.field);
            at.message = std::move(problem.text);
            diagnostics_.warning(at);
        }
    });
}

void Program::warnAboutCard(std::string message, const LayoutView& layout, std::size_t index) {
    InputError at = atField(deck_, layout, index);
    at.message = std::move(message);
    diagnostics_.warning(at);
}

namespace {

// A run-time error as a diagnostic: where it happened when the record layer
// knows, otherwise its message alone.
InputError failureOf(const RuntimeError& error) {
    if (error.where()) return *error.where();
    InputError at;
    at.unit = 0;
    at.message = error.what();
    return at;
}

std::string seconds(std::chrono::steady_clock::duration elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", std::chrono::duration<double>(elapsed).count());
    return text;
}

}  // namespace

int runProgram(ProgramIo& io, const std::function<void(Program&)>& body) {
    const auto started = std::chrono::steady_clock::now();
    Program program(io);
    int status = normalEnd;
    std::string message;
    std::optional<InputError> fatal;
    std::optional<InputError> failure;
    const auto runTimeError = [&](const RuntimeError& error) {
        status = runTimeErrorStatus;
        message = error.what();
        failure = failureOf(error);
    };
    // A run-time error the record layer has no unit for.
    const auto endedBy = [&](const char* text) {
        status = runTimeErrorStatus;
        message = text;
        failure = InputError{};
        failure->unit = 0;
        failure->message = message;
    };
    try {
        body(program);
    } catch (const ProgramStop& stop) {
        if (stop.inputError) {
            status = fatalInputErrorStatus;
            fatal = stop.inputError;
        }
    } catch (const RuntimeError& error) {
        runTimeError(error);
    } catch (const std::bad_alloc&) {
        endedBy("out of memory");
    } catch (const Interrupted&) {
        endedBy("the run was interrupted");
    }
    try {
        program.files().closeAll();
    } catch (const RuntimeError& error) {
        if (status != runTimeErrorStatus) runTimeError(error);
    }
    try {
        Listing& console = program.listing();
        console.endLine();
        if (status != runTimeErrorStatus) {
            console.writeConsoleText(std::string(stopText) + "\r\n");
        } else {
            console.writeConsoleText("Run-time error: " + message + "\r\n");
        }
        console.flush();
    } catch (const RuntimeError& error) {
        // The listing cannot be written: what ended the run is said on
        // standard error alone (a fatal input error found before, then the
        // run-time error), without the summary.
        if (status != runTimeErrorStatus) failure = failureOf(error);
        status = runTimeErrorStatus;
    }

    Diagnostics& diagnostics = program.diagnostics();
    if (fatal) diagnostics.error(*fatal);
    if (failure) diagnostics.error(*failure);
    if (status == runTimeErrorStatus) return status;

    RunSummary& summary = program.summary();
    summary.collect();
    for (const FileUse& use : program.files().uses())
        summary.add(use.written ? "records written" : "records read", std::to_string(use.records) + " " + use.name);
    if (status == fatalInputErrorStatus) summary.leaveOutNothings();
    summary.add("warnings", std::to_string(diagnostics.warnings()));
    summary.add("exit status", std::to_string(status));
    summary.add("wall time", seconds(std::chrono::steady_clock::now() - started));
    diagnostics.write(summary.text(io.program));
    return status;
}

}  // namespace common
