/*
 * Starts the preprocessor: it prepares the standard streams and signal handling, answers the
 * standard options, and otherwise hands the streams and file names to the conversion, whose result
 * becomes the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/command_line.hpp"
#include "common/signal_cleanup.hpp"
#include "pre/preprocessor.hpp"

namespace {

const std::string usage = std::string(
    "Usage: prekobu DAYFILE HOURLYFILE < CONTROLCARD > LISTING\n"
    "\n"
    "The meteorological preprocessor.  Reads the control card (days to skip,\n"
    "days to convert, I5, I5) from standard input and converts day records\n"
    "into the hourly meteorological file the model reads.  The file names are\n"
    "taken in the order in which the program first uses its files:\n"
    "  DAYFILE     day-record weather file (file 2, unformatted), read\n"
    "  HOURLYFILE  hourly meteorological file (file 3, text), written\n"
    "A name that is missing is asked for on the console (\"UNIT 2? \") and read\n"
    "from standard input.\n"
    "\n") +
    common::exitStatusHelp +
    "\n"
    "  prekobu --help      this text\n"
    "  prekobu --version   the version\n";

}  // namespace

int main(int argc, char** argv) {
    common::setUpStandardStreams();
    common::removeTemporaryFilesOnSignal();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // An answered option ends the program here, before any control card is read.
    if (auto status = common::answerStandardOption(arguments, "prekobu", usage, std::cout)) return *status;
    // Standard input is passed twice because the control card and the replies to file name prompts
    // both come from it. The arguments are moved, so they must not be used after this line.
    common::ProgramIo io{std::cin, std::cout, std::cin, std::move(arguments), &std::cerr};
    io.program = "prekobu";
    io.consoleIsTerminal = ::isatty(STDIN_FILENO) == 1;
    return pre::runPreprocessor(io);
}
