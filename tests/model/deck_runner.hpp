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
#include "support/golden.hpp"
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
    const auto entry = [&run](common::ProgramIo& io) {
        return common::runProgram(io, [&run](common::Program& program) {
            model::ModelRun state(program);
            const auto keep = [&] {
                run.parameters = state.site.parameters;
                run.stacks = state.site.stacks;
                run.receptors = state.site.receptors;
                run.terrain = state.site.terrain;
                run.pageNumber = state.listing().pageNumber();
                run.lineCount = state.listing().lineCount();
            };
            try {
                model::runModelDeck(state, [](model::ModelRun&) {
                    ADD_FAILURE() << "the EXECUTE section is not part of these tests";
                    common::stopProgram();
                });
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

// The listing as text for the golden files (see support/golden.hpp).
using testing_support::transcript;

// The listing from the page header of page `page` on.
inline std::string fromPage(const std::string& output, std::int32_t page) {
    const std::string header = "\f\b \r  KOBU   VERSION 3.2   LEVEL 861130                            PAGE" +
                               common::formatInteger(page, 4);
    const auto at = output.find(header);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no page " << page << " in the listing";
        return {};
    }
    return output.substr(at);
}

// Compares the listing (from the page header of `firstPage` on, when it is
// given) with tests/golden/deck/<name>; with KOBU_UPDATE_GOLDEN set in the
// environment the file is written instead.
inline void expectGolden(const DeckRun& run, const std::string& name, std::int32_t firstPage = 0) {
    testing_support::expectGoldenText("deck/" + name,
                                      transcript(firstPage > 0 ? fromPage(run.output, firstPage) : run.output));
}

}  // namespace deck_testing
