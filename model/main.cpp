/*
 * Turns the process's arguments, standard streams and environment into one ProgramIo and hands it
 * to runModel, whose return value becomes the exit status. A standard option such as --help is
 * answered first and ends the program before the model is reached. The thread count and the
 * terminal check on standard error are only stored here; the hourly loop reads them later.
 */
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/command_line.hpp"
#include "common/signal_cleanup.hpp"
#include "model/kobu.hpp"
#include "model/threads.hpp"

namespace {

const std::string usage = std::string(
    "Usage: kobu METFILE [EMISFILE] CONCFILE < DECK > LISTING\n"
    "\n"
    "The dispersion model.  Reads the input deck from standard input and writes\n"
    "the listing to standard output.  The file names are taken in the order in\n"
    "which the model first uses its files:\n"
    "  METFILE   hourly meteorological file (file 7), read\n"
    "  EMISFILE  hourly emissions file (file 8), read; give it only when PR024 is 1\n"
    "  CONCFILE  concentration file (file 9), written\n"
    "A name that is missing is asked for on the console (\"UNIT 7? \") and read\n"
    "from standard input.\n"
    "\n") +
    common::exitStatusHelp +
    "\n"
    "The hours are evaluated on every hardware thread; KOBU_THREADS=N in the\n"
    "environment sets the number of threads (1: one after another).  The\n"
    "listing and the concentration file are the same whatever the number.\n"
    "\n"
    "  kobu --help      this text\n"
    "  kobu --version   the version\n";

}  // namespace

int main(int argc, char** argv) {
    common::setUpStandardStreams();
    common::removeTemporaryFilesOnSignal();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Has to come before the ProgramIo is built, which moves the arguments away. An empty status
    // lets the run go on.
    if (auto status = common::answerStandardOption(arguments, "kobu", usage, std::cout)) return *status;
    common::ProgramIo io{std::cin, std::cout, std::cin, std::move(arguments), &std::cerr};
    io.errorsIsTerminal = isatty(STDERR_FILENO) == 1;
    // getenv gives a null pointer when the variable is unset, so threadSetting has to accept null.
    const model::ThreadSetting threads = model::threadSetting(std::getenv("KOBU_THREADS"));
    // The warning travels in the ProgramIo and does not stop the run; the thread count is taken
    // over either way.
    if (!threads.warning.empty()) io.settingWarnings.push_back(threads.warning);
    io.threads = threads.threads;
    io.program = "kobu";
    io.consoleIsTerminal = ::isatty(STDIN_FILENO) == 1;
    return model::runModel(io);
}
