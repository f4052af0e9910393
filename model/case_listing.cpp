/*
 * Prints an evaluated hour as fixed-column text, stack by stack. writeCaseListing walks the blocks
 * and passes each to the small writers above it, which pair a layout with its values. The receptor
 * lines of all stacks lie in one flat sequence, so a running offset ties each block to its own.
 */
#include "model/case_listing.hpp"

#include <cstddef>
#include <cstdint>

namespace model {

namespace {

void writeStackBlock(common::Listing& listing, const StackBlock& b) {
    listing.write(
        R"~(/, " STACK #", I2, ":  EMISSIONS = ", F8.2, " G/SEC, ", " EXIT VELOCITY = ", F6.2, " M/SEC,  STACK GAS TEMP = ", F7.2, " DEG K,  HCRIT = ", F8.2, " M", /, " UTOP = ", F5.2, " M/SEC,  ", " FLUX = ", F9.2, " M**4/S**3,  FINAL RISE = ", F7.2, " M,  DISTANCE TO FINAL RISE = ", F8.2, " M,  PEN. FRAC. = ", F4.2)~"_layout,
        b.stack, b.emissionRate, b.exitVelocity, b.stackGasTemperature, b.hcrit, b.utop, b.rise.flux,
        b.rise.finalRise, b.rise.distanceToFinalRise, b.penetration);
}

void writeDilutionSpeedLine(common::Listing& listing, float finalRiseDilutionSpeed) {
    listing.write(R"~(" DILUTION SPEED (AT FINAL RISE PLUME HEIGHT) = ", F5.2, " M/SEC")~"_layout, finalRiseDilutionSpeed);
}

void writeReceptorTableHeader(common::Listing& listing) {
    // The ~ in the raw string's delimiter is needed: the text itself contains a parenthesis
    // followed by a quote, which would end a plain raw string.
    listing.write(
        R"~(/, /, 19X, "HT", 77X, "CONVENTIONAL REFLECTION", /, 18X, "ABOVE ", "PLUME HT  PLUME HT", 11X, "SIGMA-Y", 16X, "SIGMA-Z", 8X, "HORIZ.   ", "VERTICAL    VERTICAL", 7X, "CHI", /, 18X, "STACK  BEFORE  CORRECTED", 49X, "DIST.      DIST.       DIST.", /, " REC   X     Y    BASE  TERRAIN  BY TERRAIN  AMBIENT BUOY ", "SHEAR  TOTAL AMBIENT BUOY  TOTAL FACTOR    FACTOR      FACTOR ", 7X, "(UG/", /, "  #   (KM)  (KM)   (M)    (M)       (M)        ", "(M)   (M)   (M)    (M)    (M)   (M)    (M)  (1/M)     (1/M)   ", "    (1/M)      R  M**3)", /)~"_layout);
}

void writeReceptorLine(common::Listing& listing, const ReceptorLine& l) {
    const TerrainAdjustment& t = l.terrain;
    const SigmaY& sy = l.sigmaY;
    const SigmaZ& sz = l.sigmaZ;
    // Values are matched to the layout's fields by position, so both must change together.
    // Distances go from metres to the header's kilometres, 1500 to 1.50, and the contribution is
    // scaled to micrograms, 0.000012 to 12.
    listing.write(
        R"~(1X, I3, 1X, F5.2, 1X, F6.2, 1X, F5.0, 1X, F8.2, 2X, F8.2, 3X, F6.1, F6.1, F6.0, F7.1, 1X, F6.1, F6.1, F7.1, 1X, F6.5, 2X, E10.5, 2X, E10.5, 1X, F4.2, F6.0)~"_layout,
        l.receptor, l.x / 1000.0f, l.y / 1000.0f, l.zr, t.plumeHeight, t.correctedPlumeHeight, sy.ambient,
        sy.buoyancy, sy.shear, sy.total, sz.ambient, sz.buoyancy, sz.total, l.horizontalFactor, t.conventionalFactor,
        t.reflectionFactor, t.reflectionRatio, l.contribution * 1000000.0f);
}

}  // namespace

void writeCaseListing(common::Listing& listing, const HourResult& result) {
    std::size_t next = 0;
    for (const StackBlock& block : result.blocks) {
        writeStackBlock(listing, block);
        // This also skips the advance of `next`, which is right as long as an abandoned block owns
        // no entries in result.lines.
        if (block.abandoned) continue;
        if (block.dilutionLine) writeDilutionSpeedLine(listing, block.finalRiseDilutionSpeed);
        writeReceptorTableHeader(listing);
        for (std::size_t i = 0; i < block.lineCount; ++i) writeReceptorLine(listing, result.lines[next + i]);
        // With blocks of 3 and 2 lines, the second block starts at entry 3.
        next += block.lineCount;
    }
}

}  // namespace model
