// The unformatted record reader on arbitrary bytes: records of the sizes the
// model and the preprocessor read, one after the other, until the end of the
// file or a read error.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "common/errors.hpp"
#include "common/unformatted.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t sizes[] = {16, 20, 684, 1616, 1};
    const std::size_t wanted = sizes[data[0] % 5];
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    common::UnformattedInput file(in, 8);
    std::vector<std::byte> record(wanted);
    try {
        for (int rewinds = 0; rewinds < 2; ++rewinds) {
            while (file.readRecord(record)) {
            }
            file.rewind();
        }
    } catch (const common::RuntimeError&) {
    }
    return 0;
}
