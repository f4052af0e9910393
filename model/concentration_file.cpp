#include "model/concentration_file.hpp"

#include <bit>
#include <cstring>
#include <limits>

#include "common/numbers.hpp"

namespace model {

namespace {

static_assert(std::numeric_limits<float>::is_iec559, "reals are stored as IEEE 754 single precision");

// Stores a 32-bit value at `at`, least significant byte first.
void put(std::byte* at, std::uint32_t bits) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &bits, 4);
    } else {
        for (int k = 0; k < 4; ++k) at[k] = static_cast<std::byte>((bits >> (8 * k)) & 0xFFu);
    }
}

}  // namespace

void ConcentrationFileWriter::writeConcentrationRecord(const HourlyWeather& weather,
                                                       const std::array<float, maxReceptors>& chi,
                                                       std::int32_t receptorCount) {
    std::byte* at = record_.data();
    const std::int32_t header[4] = {records::roundToInteger(weather.mixingHeight),
                                    records::roundToInteger(weather.windDirection), weather.stabilityClass,
                                    records::roundToInteger(weather.windSpeed1)};
    for (const std::int32_t value : header) {
        put(at, static_cast<std::uint32_t>(value));
        at += 4;
    }
    const auto count = static_cast<std::size_t>(receptorCount);
    if constexpr (std::endian::native == std::endian::little) {
        // IEEE single precision, least significant byte first, is the
        // machine's own layout of a float.
        std::memcpy(at, chi.data(), 4 * count);
    } else {
        for (std::size_t r = 0; r < count; ++r) put(at + 4 * r, std::bit_cast<std::uint32_t>(chi[r]));
    }
    files_.unformattedOutput(concentrationFile).writeRecord(std::span<const std::byte>(record_.data(), 16 + 4 * count));
}

}  // namespace model
