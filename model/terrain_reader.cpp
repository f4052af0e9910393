#include "model/terrain_reader.hpp"

#include <cstddef>
#include <cstdint>

#include "common/errors.hpp"
#include "model/terrain_map.hpp"

namespace model {

namespace {

[[noreturn]] void unusableTerrain(records::Listing& listing) {
    listing.write(
        R"~(/, /, " *FATAL ERROR*", /, /, " EXECUTION TERMINATING DUE TO ", "UNUSABLE SPECIFICATION IN TERRAIN SECTION.")~");
    records::stopProgram();
}

[[noreturn]] void terrainReadError(records::Listing& listing) {
    listing.write(R"~(/, /, " *** READ ERROR IN TERRAIN ***")~");
    listing.write(
        R"~(/, /, " *FATAL ERROR*", /, /, " EXECUTION TERMINATING DUE TO ", "FORMAT ERROR IN TERRAIN SECTION.")~");
    records::stopProgram();
}

}  // namespace

void readTerrain(ModelRun& run) {
    records::Listing& listing = run.listing();
    records::TextInput& deck = run.deck();
    TerrainTable& terrain = run.terrain;
    terrain = TerrainTable{};
    listing.startPage();

    const records::ReadResult header = deck.read(R"~(2F10.3)~");
    header.assign(0, terrain.beginningHeight);
    header.assign(1, terrain.contourIncrement);
    if (!header.ok()) terrainReadError(listing);
    if (!(terrain.beginningHeight > 0.0f) || !(terrain.contourIncrement > 0.0f)) {
        listing.write(
            R"~(/, "  BEGINNING HEIGHT (", F10.3, ") AND/OR CONTOUR ", "INCREMENT (", F10.3, ") IS OUT OF BOUNDS.")~",
            terrain.beginningHeight, terrain.contourIncrement);
        unusableTerrain(listing);
    }

    for (std::int32_t i = 1; i <= terrainDirections; ++i) {
        auto& distance = terrain.contourDistance[static_cast<std::size_t>(i - 1)];
        const records::ReadResult pair = deck.read(R"~(I3, 7X, 10F7.2, /, 10X, 10F7.2)~");
        for (std::size_t j = 0; j < distance.size(); ++j) pair.assign(1 + j, distance[j]);
        if (pair.endOfFile()) {
            listing.write(
                R"~(/, "  NUMBER OF DIRECTIONS FOR WHICH TERRAIN IS ", "SPECIFIED IS NOT 36, AS EXPECTED.")~");
            unusableTerrain(listing);
        }
        if (pair.conversionError()) terrainReadError(listing);
        const std::int32_t direction = pair.integer(0);
        if (direction != 10 * i) {
            listing.write(
                R"~(/, "  WIND DIRECTION SPECIFIED FOR TERRAIN (", I3, ") DOES", " NOT AGREE WITH EXPECTED DIRECTION (", I3, ").")~",
                direction, 10 * i);
            unusableTerrain(listing);
        }

        std::int32_t count = 0;
        for (std::size_t j = 0; j < distance.size(); ++j) {
            if (distance[j] < 0.0f) break;
            if (j > 0 && !(distance[j] > distance[j - 1])) {
                listing.write(
                    R"~(/, "  FOR WIND DIRECTION OF ", I3, " DEGREES, THE DISTANCE", " TO CONTOUR # ", I2, " DOES NOT INCREASE OVER THE PREVIOUS ", "DISTANCE.")~",
                    direction, static_cast<std::int32_t>(j + 1));
                unusableTerrain(listing);
            }
            ++count;
        }
        terrain.contourCount[static_cast<std::size_t>(i - 1)] = static_cast<float>(count);
    }

    writeTerrainTable(listing, terrain);
    writeTerrainMap(listing, terrain, run.stacks, run.receptors);
}

}  // namespace model
