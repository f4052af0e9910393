// Golden files: a listing kept as readable text under tests/golden/, lines
// ended by LF and the new-page sequence shown as a form feed at the start
// of its line.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace testing_support {

// The listing as text: lines ended by LF, and the new page sequence (CR LF,
// form feed, backspace, blank, CR) as a line that begins with a form feed.
// Any other control byte is a failure, so the text holds every byte.
inline std::string transcript(const std::string& output) {
    std::string text;
    for (const std::string& line : lines(output)) {
        std::string rest = line;
        if (rest.rfind("\f\b \r", 0) == 0) {
            text += '\f';
            rest = rest.substr(4);
        }
        for (const char c : rest)
            if (c == '\r' || c == '\n' || c == '\f' || c == '\b')
                ADD_FAILURE() << "unexpected control byte " << static_cast<int>(c) << " in line: " << line;
        text += rest + "\n";
    }
    if (output.size() < 2 || output.compare(output.size() - 2, 2, "\r\n") != 0)
        ADD_FAILURE() << "the listing does not end with CR LF";
    return text;
}

// Compares `actual` with the file tests/<testsPath>, reporting the first
// differing line; with KOBU_UPDATE_GOLDEN set in the environment the file is
// written instead.
inline void expectGoldenFile(const std::string& testsPath, const std::string& actual) {
    const std::string relativePath = testsPath;
    const std::string path = std::string(KOBU_SOURCE_DIR) + "/tests/" + testsPath;
    if (std::getenv("KOBU_UPDATE_GOLDEN") != nullptr) {
        writeFile(path, actual);
        return;
    }
    const std::string expected = readFile(path);
    ASSERT_FALSE(expected.empty()) << "missing golden file " << path;
    if (actual == expected) return;
    const auto split = [](const std::string& text) {
        std::vector<std::string> result;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            result.push_back(text.substr(start, end - start));
        if (start < text.size()) result.push_back(text.substr(start));
        return result;
    };
    const auto want = split(expected);
    const auto got = split(actual);
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "<no line>";
        const std::string g = i < got.size() ? got[i] : "<no line>";
        if (w != g) {
            ADD_FAILURE() << relativePath << " differs first at line " << i + 1 << "\n expected: [" << w
                          << "]\n   actual: [" << g << "]";
            return;
        }
    }
}

// Compares `actual` with the file tests/golden/<relativePath> (see
// expectGoldenFile).
inline void expectGoldenText(const std::string& relativePath, const std::string& actual) {
    expectGoldenFile("golden/" + relativePath, actual);
}

}  // namespace testing_support
