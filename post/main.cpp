/*
 * Sets up the process, answers the standard options, and otherwise passes the standard streams and
 * the file names to the post-processor, whose result becomes the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/command_line.hpp"
#include "common/signal_cleanup.hpp"
#include "post/driver.hpp"

namespace {

const std::string usage = std::string(
    "Usage: postkobu FILE... < DECK > LISTING\n"
    "\n"
    "The post-processor.  Reads its commands (PEAK, TOPVAL, CUMFREQ, AVERAGE,\n"
    "SEQADD) from standard input and writes the listing to standard output.\n"
    "The file names are taken in the order in which the commands first use the\n"
    "files:\n"
    "  file 8       the concentration file analysed (PEAK, TOPVAL, CUMFREQ,\n"
    "               AVERAGE), read\n"
    "  file 9       the moving averages of AVERAGE, written\n"
    "  files 11-15  the concentration files added by SEQADD, read\n"
    "  file 10      the weighted sums of SEQADD, written\n"
    "A name that is missing is asked for on the console (\"UNIT 8? \") and read\n"
    "from standard input.\n"
    "\n") +
    common::exitStatusHelp +
    "\n"
    "  postkobu --help      this text\n"
    "  postkobu --version   the version\n";

}  // namespace

int main(int argc, char** argv) {
    common::setUpStandardStreams();
    common::removeTemporaryFilesOnSignal();
    // The program name in argv[0] is left out, so what remains is options or file names.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // A standard option ends the run here, before the deck is read.
    if (auto status = common::answerStandardOption(arguments, "postkobu", usage, std::cout)) return *status;
    // Standard input is passed twice because it supplies both the deck and the answers to file
    // name prompts. The arguments are moved, so they must not be used afterwards.
    common::ProgramIo io{std::cin, std::cout, std::cin, std::move(arguments), &std::cerr};
    io.program = "postkobu";
    io.consoleIsTerminal = ::isatty(STDIN_FILENO) == 1;
    return post::runPostProcessor(io);
}
