// prekobu on an arbitrary control card and day-record file.
#include "fuzz/program_input.hpp"
#include "pre/preprocessor.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::runProgram(pre::runPreprocessor, fuzzing::splitInput(data, size, 2));
    return 0;
}
