// The frame of a program run: console streams, the listing, the input deck,
// the numbered files, and the two ways of ending.
#pragma once

#include <atomic>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "common/diagnostics.hpp"
#include "common/errors.hpp"
#include "common/files.hpp"
#include "common/listing.hpp"
#include "common/run_summary.hpp"
#include "common/text_io.hpp"

namespace common {

struct ProgramIo {
    std::istream& deck;     // file 5
    std::ostream& listing;  // file 6, also the console output for prompts and the stop text
    std::istream& console;  // answers to file-name prompts; in the programs the deck's own stream
    std::vector<std::string> arguments;  // file names, in the order the files are first used
    // The console's error stream: diagnostics, warnings and the run summary,
    // and a run-time error when the listing itself cannot be written.  None
    // in most tests.
    std::ostream* errors = nullptr;
    // The error stream is a terminal (where a self-updating progress line
    // may be shown).
    bool errorsIsTerminal = false;
    // Threads a program may use: 0 for every hardware thread, 1 for one.
    int threads = 0;
    // Warnings about the program's settings (its environment), given as the
    // program starts and counted with the others.
    std::vector<std::string> settingWarnings = {};
    // The program's name, at the head of every diagnostic ("kobu").
    std::string program = {};
    // Whether the console input is a terminal: when it is not, a file name
    // that the prompt takes from it is warned about.
    bool consoleIsTerminal = false;
    // Files written into the caller's streams rather than under names: for a
    // program run inside another that takes its records as values (see
    // FileSet::writeInto).
    std::map<int, std::ostream*> outputStreams = {};
    // Shown every diagnostic the program gives, as a value, whether or not
    // there is an error stream (see Diagnostics::observe).
    DiagnosticObserver observeDiagnostics = {};
    // Set by the caller, from any thread, to end a long run early: the
    // program looks at it between hours and ends with the run-time error
    // "the run was interrupted" (Interrupted).  None in the programs, whose
    // runs a signal ends.
    const std::atomic<bool>* interruption = nullptr;
    bool interrupted() const { return interruption != nullptr && interruption->load(std::memory_order_relaxed); }
};

// Exit statuses.
inline constexpr int normalEnd = 0;
inline constexpr int runTimeErrorStatus = 1;
inline constexpr int fatalInputErrorStatus = 2;

class Program {
public:
    explicit Program(ProgramIo& io);

    TextInput& deck() { return deck_; }
    Listing& listing() { return listing_; }
    FileSet& files() { return files_; }
    // The streams and settings the program was started with.
    const ProgramIo& io() const { return io_; }
    Diagnostics& diagnostics() { return diagnostics_; }
    RunSummary& summary() { return summary_; }

    // A warning about the card last read from the deck, with the field of
    // `layout` that reads value `index` at fault.
    void warnAboutCard(std::string message, const LayoutView& layout, std::size_t index);

private:
    const ProgramIo& io_;
    Listing listing_;
    TextInput deck_;
    Diagnostics diagnostics_;
    FileSet files_;
    RunSummary summary_;
};

inline constexpr const char* stopText = "Stop - Program terminated.";

// Runs `body` and ends the program: after the program stop (a ProgramStop
// thrown by the body, or the body's return) every file is closed, the
// pending line ended and the stop text written, status 0, or 2 when the stop
// carries a fatal input error; after a run-time error the files are closed
// and its message written instead, status 1.  Every fatal input error and
// every run-time error also reaches the error stream once as a diagnostic,
// and a run that is not a run-time error ends with the run summary there.
int runProgram(ProgramIo& io, const std::function<void(Program&)>& body);

}  // namespace common
