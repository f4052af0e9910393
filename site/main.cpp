/*
 * Hands the arguments after argv[0] to runSite and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "site/kobu_site.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return site::runSite(arguments, std::cout, std::cerr);
}
