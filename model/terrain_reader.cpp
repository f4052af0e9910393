/*
 * Reads the terrain header and the 36 direction card pairs, checks them and prints the table and
 * map. readTerrain works through the deck in order and checks each pair completely before it reads
 * the next, so the first fault ends the run. Faults leave by two helpers that do not return, one
 * for cards that cannot be read and one for values that cannot be used. The map draws the stacks
 * and receptors held in run.site at that moment, so their sections must come earlier to appear on
 * it.
 */
#include "model/terrain_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "common/errors.hpp"
#include "common/input_error.hpp"
#include "model/terrain_map.hpp"

namespace model {

namespace {

constexpr auto headerCard = R"~(2F10.3)~"_layout;
// A direction card pair, I3, 7X, 10F7.2, /, 10X, 10F7.2, read card by card
// so that each card can be named when it is at fault.
constexpr auto firstDirectionCard = R"~(I3, 7X, 10F7.2)~"_layout;
constexpr auto secondDirectionCard = R"~(10X, 10F7.2)~"_layout;

// Expects error.message to be filled by the caller, which has already printed the specific reason;
// terrainReadError writes its own.
[[noreturn]] void unusableTerrain(common::Listing& listing, common::InputError error) {
    listing.write(
        R"~(/, /, " *FATAL ERROR*", /, /, " EXECUTION TERMINATING DUE TO ", "UNUSABLE SPECIFICATION IN TERRAIN SECTION.")~"_layout);
    common::stopProgram(std::move(error));
}

[[noreturn]] void terrainReadError(common::Listing& listing, common::InputError error) {
    error.message = common::writeMessage(listing, R"~(/, /, " *** READ ERROR IN TERRAIN ***")~"_layout);
    listing.write(
        R"~(/, /, " *FATAL ERROR*", /, /, " EXECUTION TERMINATING DUE TO ", "FORMAT ERROR IN TERRAIN SECTION.")~"_layout);
    common::stopProgram(std::move(error));
}

}  // namespace

void readTerrain(ModelRun& run) {
    common::Listing& listing = run.listing();
    common::TextInput& deck = run.deck();
    TerrainTable& terrain = run.site.terrain;
    // Clears the table first, so no distance or count of an earlier TERRAIN section remains.
    terrain = TerrainTable{};
    listing.startPage();

    const common::ReadResult header = deck.read(headerCard);
    header.assign(0, terrain.beginningHeight);
    header.assign(1, terrain.contourIncrement);
    // A deck that ends at the header counts as a read error here, whereas an end among the
    // direction cards is told as a wrong number of directions.
    if (!header.ok()) terrainReadError(listing, common::atFailedRead(deck, header, headerCard));
    // Written as negated comparisons so that a NaN is rejected along with zero and negative
    // values.
    if (!(terrain.beginningHeight > 0.0f) || !(terrain.contourIncrement > 0.0f)) {
        // Names the height, field 0, when it is at fault, even if the increment is too; otherwise
        // field 1.
        common::InputError error = common::atField(deck, headerCard, terrain.beginningHeight > 0.0f ? 1 : 0);
        error.message = common::writeMessage(
            listing,
            R"~(/, "  BEGINNING HEIGHT (", F10.3, ") AND/OR CONTOUR ", "INCREMENT (", F10.3, ") IS OUT OF BOUNDS.")~"_layout,
            terrain.beginningHeight, terrain.contourIncrement);
        unusableTerrain(listing, std::move(error));
    }

    for (std::int32_t i = 1; i <= terrainDirections; ++i) {
        auto& distance = terrain.contourDistance[static_cast<std::size_t>(i - 1)];
        const common::ReadResult first = deck.read(firstDirectionCard);
        for (std::size_t j = 0; j < 10; ++j) first.assign(1 + j, distance[j]);
        // Taken before the second card is read, because atLastCard would describe that card
        // afterwards and faults found later may lie on the first.
        const common::InputError firstCard = common::atLastCard(deck);
        common::ReadResult second;
        if (first.ok()) {
            second = deck.read(secondDirectionCard);
            for (std::size_t j = 0; j < 10; ++j) second.assign(j, distance[10 + j]);
        }
        // The second card is read only if the first was good, so this is the card that failed, or
        // the good second card, for which neither test below applies.
        const common::ReadResult& failed = first.ok() ? second : first;
        if (failed.endOfFile()) {
            common::InputError error = common::atFailedRead(deck, failed, secondDirectionCard);
            error.message = common::writeMessage(
                listing, R"~(/, "  NUMBER OF DIRECTIONS FOR WHICH TERRAIN IS ", "SPECIFIED IS NOT 36, AS EXPECTED.")~"_layout);
            unusableTerrain(listing, std::move(error));
        }
        if (failed.conversionError())
            terrainReadError(listing, common::atFailedRead(deck, failed,
                                                            first.ok() ? secondDirectionCard : firstDirectionCard));
        const std::int32_t direction = first.integer(0);
        // The pairs must come in order without gaps or repeats: the fifth pair has to say 50.
        if (direction != 10 * i) {
            common::InputError error = firstCard;
            error.field = common::layoutField(firstDirectionCard, 0);
            error.message = common::writeMessage(
                listing,
                R"~(/, "  WIND DIRECTION SPECIFIED FOR TERRAIN (", I3, ") DOES", " NOT AGREE WITH EXPECTED DIRECTION (", I3, ").")~"_layout,
                direction, 10 * i);
            unusableTerrain(listing, std::move(error));
        }

        std::int32_t count = 0;
        for (std::size_t j = 0; j < distance.size(); ++j) {
            // A negative distance ends the usable contours, and whatever follows it is not
            // checked. Distances 0.50, 1.20, -1.00 give a count of 2. Zero is accepted only for
            // the first contour, since a later one would not increase.
            if (distance[j] < 0.0f) break;
            if (j > 0 && !(distance[j] > distance[j - 1])) {
                // Contours 1 to 10 are on the first card, after the direction in field 0; the rest
                // are on the second, whose fields start at 0. For j = 12, contour 13, the fault is
                // field 2 of the second card.
                common::InputError error = j < 10 ? firstCard : common::atLastCard(deck);
                error.field = j < 10 ? common::layoutField(firstDirectionCard, 1 + j)
                                     : common::layoutField(secondDirectionCard, j - 10);
                error.message = common::writeMessage(
                    listing,
                    R"~(/, "  FOR WIND DIRECTION OF ", I3, " DEGREES, THE DISTANCE", " TO CONTOUR # ", I2, " DOES NOT INCREASE OVER THE PREVIOUS ", "DISTANCE.")~"_layout,
                    direction, static_cast<std::int32_t>(j + 1));
                unusableTerrain(listing, std::move(error));
            }
            ++count;
        }
        // The only record of where the usable distances end; later values stay in the table, so
        // its readers must go by this count.
        terrain.contourCount[static_cast<std::size_t>(i - 1)] = static_cast<float>(count);
    }

    writeTerrainTable(listing, terrain);
    writeTerrainMap(listing, terrain, run.site.stacks, run.site.receptors);
    // Reached only after all 36 directions have passed their checks and both listings are printed.
    run.site.hasTerrain = true;
}

}  // namespace model
