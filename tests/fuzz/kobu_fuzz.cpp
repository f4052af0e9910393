// kobu on an arbitrary deck, hourly meteorological file and emissions file.
#include "fuzz/program_input.hpp"
#include "model/kobu.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::runProgram(model::runModel, fuzzing::splitInput(data, size, 3));
    return 0;
}
