// Running a whole program in-process on strings and temporary files.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/program.hpp"

namespace testing_support {

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
public:
    TempDir() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("kobu-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The files under `folder` (not its folders), relative to it, sorted.
inline std::vector<std::string> filesUnder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (!entry.is_directory()) names.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ProgramResult {
    int status = 0;
    std::string output;  // everything the program wrote to standard output
    std::string errors;  // everything it wrote to standard error
};

// Runs `entry` with `deck` as standard input (the deck and the answers to
// prompts share it, as on a console) and `arguments` as its file names;
// `program` names it in its diagnostics.
inline ProgramResult runWithDeck(const std::function<int(common::ProgramIo&)>& entry, const std::string& deck,
                                 std::vector<std::string> arguments = {}, std::string program = {}) {
    std::istringstream in(deck);
    std::ostringstream out;
    std::ostringstream errors;
    common::ProgramIo io{in, out, in, std::move(arguments), &errors};
    io.program = std::move(program);
    ProgramResult result;
    result.status = entry(io);
    result.output = out.str();
    result.errors = errors.str();
    return result;
}

// Lines of a listing, split at CR LF, for readable comparisons.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            if (start < text.size()) result.push_back(text.substr(start));
            break;
        }
        result.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return result;
}

}  // namespace testing_support
