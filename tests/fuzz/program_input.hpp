// Splits a fuzz input into the standard input of a program and the files it
// reads: the parts are separated by lines "%%FILE".  The files are written
// to a directory of this process, under the names the program is given as
// its arguments.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/program.hpp"

namespace fuzzing {

inline const std::filesystem::path& workDirectory() {
    static const std::filesystem::path dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("kobu-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

struct ProgramInput {
    std::string deck;
    std::vector<std::string> arguments;
};

// The deck and up to `files` files; the arguments name `arguments` files in
// the work directory (those beyond the parts given are removed, so reading
// them fails cleanly).
inline ProgramInput splitInput(const std::uint8_t* data, std::size_t size, std::size_t arguments) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    const std::string separator = "\n%%FILE\n";
    std::size_t start = 0;
    while (true) {
        const auto at = all.find(separator, start);
        parts.push_back(all.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + separator.size();
    }
    ProgramInput input;
    input.deck = parts[0];
    for (std::size_t i = 0; i < arguments; ++i) {
        const auto path = workDirectory() / ("file" + std::to_string(i + 1));
        if (i + 1 < parts.size()) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << parts[i + 1];
        } else {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        input.arguments.push_back(path.string());
    }
    return input;
}

// Runs a program entry on the input and checks that it ended as a program
// of the suite must: status 0 (normal end), 1 (run-time error) or 2 (fatal
// input error), never an escaping exception; a fatal input error and a
// run-time error each give one error diagnostic.
inline void runProgram(int (*entry)(common::ProgramIo&), const ProgramInput& input) {
    std::istringstream in(input.deck);
    std::ostringstream out;
    std::ostringstream errors;
    common::ProgramIo io{in, out, in, input.arguments, &errors};
    io.program = "fuzz";
    const int status = entry(io);
    if (status != 0 && status != 1 && status != 2) std::abort();
    const std::string listing = out.str();
    if (status != 1 && listing.find("Stop - Program terminated.\r\n") == std::string::npos) std::abort();
    if (status == 1 && listing.find("Run-time error: unit ") == std::string::npos) std::abort();
    if (status != 0 && errors.str().find(": error: ") == std::string::npos) std::abort();
    if (status != 1 && errors.str().find("\nexit status:") == std::string::npos) std::abort();
}

}  // namespace fuzzing
