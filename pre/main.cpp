#include <iostream>
#include <string>
#include <vector>

#include "pre/preprocessor.hpp"

int main(int argc, char** argv) {
    records::ProgramIo io{std::cin, std::cout, std::cin, std::vector<std::string>(argv + 1, argv + argc)};
    return pre::runPreprocessor(io);
}
