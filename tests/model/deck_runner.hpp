// Runs a model input deck in-process through the real driver with the
// PARAMETERS, STACKS, POINTS and TERRAIN readers, and keeps the run state
// reached when the program stopped.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/conversion.hpp"
#include "model/driver.hpp"
#include "model/parameter_echo.hpp"
#include "model/parameters_reader.hpp"
#include "model/sources_reader.hpp"
#include "model/terrain.hpp"
#include "support/run_program.hpp"

namespace deck_testing {

struct DeckRun {
    int status = 0;
    std::string output;  // the listing and the stop text, as bytes
    model::ModelParameters parameters;
    model::StackSet stacks;
    model::ReceptorSet receptors;
    model::TerrainTable terrain;
    std::int32_t pageNumber = 0;
    std::int32_t lineCount = 0;

    std::vector<std::string> lines() const { return testing_support::lines(output); }
};

inline DeckRun runDeck(const std::string& deck) {
    DeckRun run;
    const auto entry = [&run](records::ProgramIo& io) {
        return records::runProgram(io, [&run](records::Program& program) {
            model::ModelRun state(program);
            const model::SectionReaders readers{
                model::readParameters, model::echoParameters, model::readPoints, model::readStacks,
                model::readTerrain, [](model::ModelRun&) {
                    ADD_FAILURE() << "the EXECUTE section is not part of these tests";
                    records::stopProgram();
                }};
            const auto keep = [&] {
                run.parameters = state.parameters;
                run.stacks = state.stacks;
                run.receptors = state.receptors;
                run.terrain = state.terrain;
                run.pageNumber = state.listing().pageNumber;
                run.lineCount = state.listing().lineCount;
            };
            try {
                model::runModelDeck(state, readers);
            } catch (...) {
                keep();
                throw;
            }
            keep();
        });
    };
    const testing_support::ProgramResult result = testing_support::runWithDeck(entry, deck);
    run.status = result.status;
    run.output = result.output;
    return run;
}

// Cards joined into a deck, one line each.
inline std::string cards(const std::vector<std::string>& lines) {
    std::string deck;
    for (const auto& line : lines) deck += line + "\n";
    return deck;
}

// The lines of the listing after the last page header and the blank line
// that follows it (the whole listing when there is no page header).
inline std::vector<std::string> afterLastPageHeader(const DeckRun& run) {
    const std::vector<std::string> all = run.lines();
    std::size_t start = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].rfind("\f\b \r  KOBU   VERSION 3.2", 0) == 0) start = i + 2;
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(start, all.size())),
                                    all.end());
}

// The listing as text for the golden files: lines ended by LF, and the new
// page sequence (CR LF, form feed, backspace, blank, CR) as a line that
// begins with a form feed.  The listing must use no other control bytes, so
// the transcript holds every byte of it.
inline std::string transcript(const std::string& output) {
    std::string text;
    for (const std::string& line : testing_support::lines(output)) {
        std::string rest = line;
        if (rest.rfind("\f\b \r", 0) == 0) {
            text += '\f';
            rest = rest.substr(4);
        }
        for (const char c : rest) {
            if (c == '\r' || c == '\n' || c == '\f' || c == '\b')
                ADD_FAILURE() << "unexpected control byte " << static_cast<int>(c) << " in line: " << line;
        }
        text += rest + "\n";
    }
    if (output.size() < 2 || output.compare(output.size() - 2, 2, "\r\n") != 0)
        ADD_FAILURE() << "the listing does not end with CR LF";
    return text;
}

// The listing from the page header of page `page` on.
inline std::string fromPage(const std::string& output, std::int32_t page) {
    const std::string header = "\f\b \r  KOBU   VERSION 3.2   LEVEL 861130                            PAGE" +
                               records::formatInteger(page, 4);
    const auto at = output.find(header);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no page " << page << " in the listing";
        return {};
    }
    return output.substr(at);
}

// Compares the listing (from the page header of `firstPage` on, when it is
// given) with tests/golden/deck/<name>, line by line; with KOBU_UPDATE_GOLDEN
// set in the environment the file is written instead.
inline void expectGolden(const DeckRun& run, const std::string& name, std::int32_t firstPage = 0) {
    const std::string path = std::string(KOBU_SOURCE_DIR) + "/tests/golden/deck/" + name;
    const std::string actual = transcript(firstPage > 0 ? fromPage(run.output, firstPage) : run.output);
    if (std::getenv("KOBU_UPDATE_GOLDEN") != nullptr) {
        testing_support::writeFile(path, actual);
        return;
    }
    const std::string expected = testing_support::readFile(path);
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
            ADD_FAILURE() << name << " differs first at line " << i + 1 << "\n expected: [" << w << "]\n   actual: ["
                          << g << "]";
            return;
        }
    }
}

}  // namespace deck_testing
