// Writes the standard benchmark cases (see bench_cases.hpp).
//
//   make-bench-cases DIRECTORY [HOURS]     (HOURS defaults to 8784, a leap year)

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>

#include "bench/bench_cases.hpp"

// Returns 2 for arguments it cannot use, 1 when writing the cases throws, and 0 on success.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: make-bench-cases DIRECTORY [HOURS]\n";
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    // atoi gives 0 for text that does not start with a number, so the check below rejects it along
    // with zero and negative counts.
    const int hours = argc == 3 ? std::atoi(argv[2]) : bench::yearHours;
    if (hours < 1) {
        std::cerr << "make-bench-cases: HOURS must be a positive number\n";
        return 2;
    }
    try {
        // writeCases needs the directory to exist; one that is already there is not an error.
        std::filesystem::create_directories(dir);
        bench::writeCases(dir, hours);
    } catch (const std::exception& error) {
        std::cerr << "make-bench-cases: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
