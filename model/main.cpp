#include <iostream>

#include "model/kobu.hpp"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    records::ProgramIo io{std::cin, std::cout, std::cin, {argv + 1, argv + argc}};
    return model::runModel(io);
}
