// Decks of the standard benchmark site (bench/bench_cases.hpp) with the
// options its standard cases leave at their defaults, shared by the tests
// that run whole hours of that site.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "bench/bench_cases.hpp"

namespace standard_decks {

using bench::card;

// Options that the standard cases leave at their defaults, with the
// detailed listing: Pasquill-Gifford spreads, final rise only, stack-tip
// downwash, dilution by the second wind level, direction shear, hourly
// exponents and gradients, sector averaging in stable hours only.
inline std::string optionsA() {
    return card("PR006", 2.0f) + card("PR012", 0.0f) + card("PR015", 1.0f) +
           card("PR004", {10.0f, 50.0f, 2.0f, 5.0f}) + card("PR020", 1.0f, 0.17f) + card("PR021", 1.0f) +
           card("PR018", 1.0f) + card("PR019", 1.0f) + card("PR023", 3.0f) + bench::sectorWidths +
           card("PR022", 1.0f) + card("PR025", 1.0f);
}

// User coefficient tables, no buoyancy enhancement, dilution by the first
// level, limited stable mixing, Gaussian spreads with hourly y intensities,
// partial penetration, and path coefficients down to 0.
inline std::string optionsB() {
    return card("PR006", 1.0f) + card("PR010", 0.0f) + card("PR004", {10.0f, 10.0f, 1.0f, 0.0f}) +
           card("PR011", 0.0f) + card("PR023", 1.0f) + bench::sectorWidths + card("PR016", 1.0f) +
           card("PR009", 1.0f, 0.006f) + card("PR022", 1.0f) +
           card("PR013", {0.3f, 0.4f, 0.5f, 0.5f, 0.2f, 0.0f}) + card("PR025", 1.0f);
}

// Replaces field `field` (1 height, 2 diameter, 3 exit velocity, 4
// temperature, 5 emission rate) of the card of stack `name` in a deck.
inline std::string withStackField(std::string deck, const std::string& name, int field, const char* value) {
    const std::size_t at = deck.find("\n" + name + " ");
    EXPECT_NE(at, std::string::npos) << name;
    if (at != std::string::npos) deck.replace(at + 1 + 10 + 10 * static_cast<std::size_t>(field - 1), 10, value);
    return deck;
}

// Stacks cooler than the air (raised to 0.1 K above it at the first
// downwind receptor), one near the air temperature, one without emission
// and one without exit velocity (no buoyancy flux).
inline std::string edgeStacks(std::string deck) {
    deck = withStackField(deck, "S03", 4, "   250.000");
    deck = withStackField(deck, "S08", 4, "   273.150");
    deck = withStackField(deck, "S10", 5, "      .000");
    deck = withStackField(deck, "S12", 3, "      .000");
    return deck;
}

// Hours 15 to 27 of the year run from an unstable afternoon through a
// stable night (classes 3, 4, 5 and 6).
inline constexpr int windowStart = 14;
inline constexpr int windowHours = 13;

}  // namespace standard_decks
