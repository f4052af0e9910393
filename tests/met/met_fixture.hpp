// Small files for the tests of kobu-met, and checks of its input errors.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "met/errors.hpp"
#include "support/run_program.hpp"

namespace met_testing {

const std::string dataDir = std::string(KOBU_SOURCE_DIR) + "/tests/met/data/";

// Files written into a fresh folder, removed at the end.
class Files {
public:
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = dir_.file(name);
        testing_support::writeFile(path, text);
        return path;
    }
    std::string path(const std::string& name) const { return dir_.file(name); }
    const testing_support::TempDir& dir() const { return dir_; }

private:
    testing_support::TempDir dir_;
};

// `action` throws an InputError about `file`, `line`, with `message` in its text.
inline void expectInputError(const std::function<void()>& action, const std::string& file, long line,
                             const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "no error; expected: " << message;
    } catch (const met::InputError& error) {
        EXPECT_EQ(error.file(), file) << message;
        EXPECT_EQ(error.line(), line) << message;
        EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
}

}  // namespace met_testing
