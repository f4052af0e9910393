// Whole model runs on reduced standard benchmark cases, compared with
// digests of the listing and the concentration file recorded before the
// evaluation was tuned for speed.  Any change of a single output byte (a
// different rounding, a reordered operation, a receptor skipped at another
// point, a cached value used under the wrong key) fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/bench_cases.hpp"
#include "model/kobu.hpp"
#include "standard_decks.hpp"
#include "support/run_program.hpp"

namespace {

using testing_support::readFile;
using testing_support::TempDir;

// 64-bit FNV-1a of the bytes.
std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

struct Digest {
    std::uint64_t hash = 0;
    std::size_t size = 0;
    bool operator==(const Digest&) const = default;
};

Digest digestOf(const std::string& bytes) { return {fnv1a(bytes), bytes.size()}; }

std::ostream& operator<<(std::ostream& out, const Digest& d) {
    char text[48];
    std::snprintf(text, sizeof text, "{0x%016llxull, %zu}", static_cast<unsigned long long>(d.hash), d.size);
    return out << text;
}

struct IdentityCase {
    const char* name;
    std::string parameters;  // PARAMETERS cards of the deck
    bool terrain;
    int firstHour;  // hour of the year of the first hourly record, from 0
    int hours;
    std::string (*editDeck)(std::string);
    Digest listing;
    Digest concentrations;
};

void PrintTo(const IdentityCase& c, std::ostream* out) { *out << c.name; }

using namespace standard_decks;

class IdentityTest : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(IdentityTest, ListingAndConcentrationFileAreUnchanged) {
    const IdentityCase& c = GetParam();
    TempDir dir;
    const std::string met = dir.file("met.txt");
    const std::string conc = dir.file("conc.bin");
    {
        std::ofstream file(met, std::ios::binary);
        common::TextOutput out(file, 7);
        bench::writeMeteorologicalFile(out, c.hours, c.firstHour);
    }
    std::ostringstream deck;
    {
        common::TextOutput out(deck, 5);
        bench::writeModelDeck(out, c.parameters, c.terrain);
    }
    const std::string deckText = c.editDeck != nullptr ? c.editDeck(deck.str()) : deck.str();
    const testing_support::ProgramResult result =
        testing_support::runWithDeck(model::runModel, deckText, {met, conc});
    ASSERT_EQ(result.status, 0) << result.output.substr(result.output.size() > 2000 ? result.output.size() - 2000 : 0);
    // A fixture that no longer runs as meant would make the digests worthless.
    EXPECT_EQ(result.output.find("FATAL"), std::string::npos);
    EXPECT_EQ(result.output.find("\r\nSTACK #") != std::string::npos, c.parameters.find("PR025") != std::string::npos);
    // KOBU_IDENTITY_DUMP=DIR keeps the outputs, to compare runs before and
    // after a change that fails here.
    if (const char* keep = std::getenv("KOBU_IDENTITY_DUMP")) {
        std::ofstream(std::string(keep) + "/" + c.name + ".lst", std::ios::binary) << result.output;
        std::ofstream(std::string(keep) + "/" + c.name + ".conc", std::ios::binary) << readFile(conc);
    }
    EXPECT_EQ(digestOf(result.output), c.listing) << "listing";
    EXPECT_EQ(digestOf(readFile(conc)), c.concentrations) << "concentration file";
}

INSTANTIATE_TEST_SUITE_P(
    ReducedStandardCases, IdentityTest,
    ::testing::Values(
        IdentityCase{"K1", bench::k1Parameters(), false, 0, 72, nullptr, {0x8a6e7dec00427c17ull, 44392},
                     {0x4eaf348a62e4430dull, 118226}},
        IdentityCase{"K2", bench::k2Parameters(), true, 0, 72, nullptr, {0x268e691e421a8abcull, 56633},
                     {0x9d05aab74231c979ull, 118226}},
        IdentityCase{"K3", bench::k3Parameters(), false, 0, 72, nullptr, {0x5d3c14964377f196ull, 44291},
                     {0x7980dde45d0f9d98ull, 118226}},
        IdentityCase{"K2Detailed", bench::k2Parameters() + card("PR025", 1.0f), true, windowStart, windowHours,
                     nullptr, {0x229421bb753531d2ull, 1845383}, {0x30a58a2386cf054dull, 21348}},
        IdentityCase{"OptionsADetailed", optionsA(), true, windowStart, windowHours, nullptr,
                     {0xe313e5245c4b158dull, 2283312}, {0x2dc26d1b26b1aa10ull, 21348}},
        IdentityCase{"OptionsBDetailed", optionsB(), true, windowStart, windowHours, nullptr,
                     {0xf52165b83272e8aaull, 3017452}, {0x75e3c3f9c6d9fe87ull, 21348}},
        IdentityCase{"EdgeStacksDetailed", bench::k2Parameters() + card("PR025", 1.0f), true, windowStart,
                     windowHours, edgeStacks, {0xc24502dad1ffc0fbull, 1809075}, {0x17bc1f09e234adc9ull, 21348}}),
    [](const ::testing::TestParamInfo<IdentityCase>& param) { return std::string(param.param.name); });

}  // namespace
