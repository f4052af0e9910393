/*
 * Hands the arguments without the program name to runSite, once signal cleanup is set up.
 */
#include <iostream>
#include <string>
#include <vector>

#include "common/signal_cleanup.hpp"
#include "site/kobu_site.hpp"

int main(int argc, char** argv) {
    common::removeTemporaryFilesOnSignal();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return site::runSite(arguments, std::cout, std::cerr);
}
