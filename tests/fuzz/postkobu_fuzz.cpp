// postkobu on an arbitrary deck and concentration files.
#include "fuzz/program_input.hpp"
#include "post/driver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::runProgram(post::runPostProcessor, fuzzing::splitInput(data, size, 8));
    return 0;
}
