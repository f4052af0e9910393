/*
 * Arranges the removal of temporary files on a signal before runMet can make any, then returns
 * runMet's status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "common/signal_cleanup.hpp"
#include "met/kobu_met.hpp"

int main(int argc, char** argv) {
    common::removeTemporaryFilesOnSignal();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return met::runMet(arguments, std::cout, std::cerr);
}
