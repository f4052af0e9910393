// What the tests of kobu-site share: synthetic DEMs written with GDAL, runs
// of kobu-site and of the model in-process, and a check of written cards
// field by field against the model's layouts.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "common/layout.hpp"
#include "model/kobu.hpp"
#include "model/site.hpp"
#include "site/kobu_site.hpp"
#include "site/synthetic_dem.hpp"
#include "support/run_program.hpp"
#include "tools/gdal.hpp"

namespace site_testing {

using testing_support::TempDir;

// The source of the synthetic DEMs, in UTM zone 33N.
inline constexpr double sourceX = 500000.0;
inline constexpr double sourceY = 5000000.0;

// A DEM of `halfWidth` metres on every side of the source in cells of
// `cell` metres, whose height is `height(east, north)` in metres from the
// source.
inline void writeDem(const std::string& path, const std::function<double(double, double)>& height,
                     double cell = 20.0, double halfWidth = 6000.0, std::optional<double> noData = std::nullopt) {
    site::SyntheticGrid grid;
    grid.crs = "EPSG:32633";
    grid.west = sourceX - halfWidth;
    grid.north = sourceY + halfWidth;
    grid.cellWidth = cell;
    grid.cellHeight = cell;
    grid.columns = static_cast<int>(2.0 * halfWidth / cell);
    grid.rows = grid.columns;
    grid.noData = noData;
    site::writeSyntheticDem(path, grid, [&height](double x, double y) { return height(x - sourceX, y - sourceY); });
}

struct SiteRun {
    int status = 0;
    std::string out;  // the sections
    std::string err;  // the messages
};

inline SiteRun runSite(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    SiteRun run;
    run.status = site::runSite(arguments, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

inline std::string sourceArgument(double x = sourceX, double y = sourceY) {
    std::ostringstream text;
    text.precision(12);
    text << "--source=" << x << "," << y;
    return text.str();
}

// A deck around the sections: PARAMETERS with `parameters` (cards ending in
// a line end), a STACKS section with one stack when the sections have
// none (its source card the one kobu-site asked for), the sections, and
// `tail` ("END\n" or an EXECUTE card).
inline std::string deckAround(const std::string& sections, const std::string& parameters,
                              const std::string& sourceCard, const std::string& tail = "END\n") {
    std::string deck = "PARAMETERS\n" + parameters + "9999\n";
    if (sections.find("STACKS") == std::string::npos)
        deck += "STACKS\n" + sourceCard + "\nSTK         100.000     3.000    15.000   420.000   100.000\n9999\n";
    return deck + sections + tail;
}

// The source card kobu-site's note names.
inline std::string noteSourceCard(const std::string& err) {
    const std::string mark = "source card must read \"";
    const auto at = err.find(mark);
    if (at == std::string::npos) return {};
    const auto start = at + mark.size();
    return err.substr(start, err.find('"', start) - start);
}

// The parameter card of PR001 or PR002.
inline std::string scaleCard(const char* name, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%-8s%8.4f\n", name, value);
    return text;
}

inline model::Site loadSections(const std::string& deck) {
    std::istringstream in(deck);
    std::ostringstream listing;
    const model::SiteLoad loaded = model::loadSite(in, listing, "test.deck");
    if (const auto* error = std::get_if<model::DeckError>(&loaded)) {
        ADD_FAILURE() << "the model refuses the deck at line " << error->line << ": " << error->message;
        return {};
    }
    return std::get<model::Site>(loaded);
}

struct ModelRun {
    int status = 0;
    std::string listing;
    std::string errors;  // what the model wrote to its error stream
};

inline ModelRun runModel(const std::string& deck, std::vector<std::string> files = {}) {
    std::istringstream in(deck);
    std::ostringstream out, errors;
    common::ProgramIo io{in, out, in, std::move(files), &errors};
    ModelRun run;
    run.status = model::runModel(io);
    run.listing = out.str();
    run.errors = errors.str();
    return run;
}

// The lines of the terrain table in a model listing: wind direction and the
// distances as printed (F6.2 each).
inline std::vector<std::vector<std::string>> listedTerrainTable(const std::string& listing) {
    std::vector<std::vector<std::string>> rows;
    const auto lines = testing_support::lines(listing);
    std::size_t k = 0;
    while (k < lines.size() && !lines[k].starts_with("WIND DIR.  ")) ++k;
    for (++k; k < lines.size() && rows.size() < 36; ++k) {
        const std::string& line = lines[k];
        if (line.size() < 7 || line.find_first_not_of(' ') == std::string::npos) continue;
        // 3X, I3, 6X, 20F6.2, the first blank taken as the carriage control.
        std::vector<std::string> row{line.substr(2, 3)};
        for (std::size_t at = 11; at + 6 <= line.size(); at += 6) row.push_back(line.substr(at, 6));
        rows.push_back(row);
    }
    return rows;
}

// Checks one written card against a layout of the model: the columns the
// model skips are blank, nothing stands beyond the layout, every real has
// one decimal point and a blank before it (so no number runs into the
// field before it), every integer is a plain right-justified number, and
// no card holds a tab.
inline void expectCardFits(const std::string& card, const std::string& layoutText, const std::string& what) {
    SCOPED_TRACE(what + ": \"" + card + "\" by " + layoutText);
    EXPECT_EQ(card.find('\t'), std::string::npos);
    const common::Layout layout(layoutText);
    std::size_t column = 0;
    for (const auto& step : layout.steps()) {
        const auto width = static_cast<std::size_t>(step.width);
        const std::string field = column < card.size() ? card.substr(column, width) : std::string();
        const std::string trimmed = field.substr(std::min(field.size(), field.find_first_not_of(' ')));
        switch (step.kind) {
            case common::StepKind::skip:
                EXPECT_EQ(field.find_first_not_of(' '), std::string::npos) << "columns " << column + 1 << "-" << column + width;
                break;
            case common::StepKind::fixed:
            case common::StepKind::exponent: {
                EXPECT_EQ(field.size(), width) << "field at column " << column + 1 << " is short";
                EXPECT_EQ(field.front(), ' ') << "field at column " << column + 1 << " has no blank before its number";
                EXPECT_EQ(std::count(trimmed.begin(), trimmed.end(), '.'), 1) << "field at column " << column + 1;
                EXPECT_EQ(trimmed.find(' '), std::string::npos) << "field at column " << column + 1;
                char* end = nullptr;
                std::strtod(trimmed.c_str(), &end);
                EXPECT_TRUE(!trimmed.empty() && *end == '\0') << "field at column " << column + 1;
                break;
            }
            case common::StepKind::integer: {
                EXPECT_EQ(field.size(), width);
                EXPECT_FALSE(trimmed.empty());
                EXPECT_EQ(trimmed.find_first_not_of("-0123456789"), std::string::npos) << "field at column " << column + 1;
                break;
            }
            default:
                break;
        }
        column += width;
    }
    EXPECT_LE(card.size(), column) << "characters beyond column " << column;
}

// Checks every card of kobu-site's sections by the layouts the model reads
// them with.
inline void expectSectionsFit(const std::string& sections) {
    const auto cards = testing_support::lines(sections);
    std::string section;
    int pairCard = 0;
    int terrainCards = 0;
    for (std::size_t k = 0; k < cards.size(); ++k) {
        const std::string& card = cards[k];
        const std::string where = "card " + std::to_string(k + 1);
        if (card == "STACKS" || card == "POINTS" || card == "TERRAIN") {
            section = card;
            pairCard = -1;
            continue;
        }
        if (card == "9999") {
            EXPECT_NE(section, "TERRAIN");
            section.clear();
            continue;
        }
        if (section == "STACKS") {
            if (pairCard == -1) {
                expectCardFits(card.substr(0, 30), "3F10.3", where + ", the source card");
                pairCard = 0;
            } else {
                expectCardFits(card, "A4, 6X, 5F10.3", where + ", a stack card");
            }
        } else if (section == "POINTS") {
            expectCardFits(card, "A4, 6X, 3F10.0, 8A4", where + ", a receptor card");
            EXPECT_NE(card.substr(0, 4), "9999");
        } else if (section == "TERRAIN") {
            ++terrainCards;
            if (pairCard == -1) {
                expectCardFits(card, "2F10.3", where + ", the terrain header");
                pairCard = 0;
            } else if (pairCard == 0) {
                expectCardFits(card, "I3, 7X, 10F7.2", where + ", a first direction card");
                const int pair = (terrainCards - 1) / 2 + 1;
                EXPECT_EQ(card.substr(0, 3), (pair * 10 < 100 ? " " : "") + std::to_string(pair * 10));
                pairCard = 1;
            } else {
                expectCardFits(card, "10X, 10F7.2", where + ", a second direction card");
                pairCard = 0;
            }
        } else {
            ADD_FAILURE() << where << " stands outside a section: " << card;
        }
    }
    EXPECT_EQ(terrainCards, 1 + 72);
}

}  // namespace site_testing
