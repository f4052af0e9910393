/*
 * Arms the clean-up of temporary files on a signal first, then runs the program and returns its
 * exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "common/signal_cleanup.hpp"
#include "results/kobu_results.hpp"

int main(int argc, char** argv) {
    common::removeTemporaryFilesOnSignal();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return results::runResults(arguments, std::cout, std::cerr);
}
