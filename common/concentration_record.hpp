// The concentration record: one record a case-hour, written by kobu and by
// postkobu's AVERAGE and SEQADD, read by postkobu and by the tools.  Four
// 32-bit integers (MIX, DIR, STAB, SPD) and then one 32-bit real per
// receptor, each least significant byte first, with no gaps: 16 + 4 x N
// bytes for N receptors, N at most 400.  The receptor count is not stored;
// every reader is told it, or takes it from a record's length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/unformatted.hpp"

namespace common {

inline constexpr std::int32_t maxConcentrationReceptors = 400;
inline constexpr std::size_t concentrationHeaderBytes = 16;

// Bytes of a record of `receptors` values.
constexpr std::size_t concentrationRecordBytes(std::size_t receptors) {
    return concentrationHeaderBytes + 4 * receptors;
}
inline constexpr std::size_t maxConcentrationRecordBytes =
    concentrationRecordBytes(static_cast<std::size_t>(maxConcentrationReceptors));

// The receptor count of a record `bytes` long: (bytes - 16) / 4, or -1 when
// no concentration record has that length (shorter than 16 bytes, not 16
// plus a multiple of 4, or more than 400 receptors).
constexpr std::int32_t concentrationReceptorsIn(std::size_t bytes) {
    if (bytes < concentrationHeaderBytes || bytes > maxConcentrationRecordBytes) return -1;
    if ((bytes - concentrationHeaderBytes) % 4 != 0) return -1;
    return static_cast<std::int32_t>((bytes - concentrationHeaderBytes) / 4);
}

// The hour's weather as the model rounds it, the record's four integers.
struct ConcentrationHeader {
    std::int32_t mix = 0;   // MIX: mixing height, m (9999 when unlimited)
    std::int32_t dir = 0;   // DIR: wind direction, degrees
    std::int32_t stab = 0;  // STAB: stability class, 1 to 6
    std::int32_t spd = 0;   // SPD: wind speed, m/s
    friend bool operator==(const ConcentrationHeader&, const ConcentrationHeader&) = default;
};

// A whole record as a value: the header and the values of receptors 1 to
// receptorCount (the entries beyond are not part of it).
struct ConcentrationRecord {
    ConcentrationHeader header;
    std::int32_t receptorCount = 0;
    std::array<float, maxConcentrationReceptors> chi{};

    std::span<float> values() { return {chi.data(), static_cast<std::size_t>(receptorCount)}; }
    std::span<const float> values() const { return {chi.data(), static_cast<std::size_t>(receptorCount)}; }
    // Equal headers, counts and values of receptors 1 to receptorCount.
    friend bool operator==(const ConcentrationRecord& a, const ConcentrationRecord& b);
};

// The record of `header` and `values` (at most 400 of them), written into the
// first concentrationRecordBytes(values.size()) bytes of `into`; returns
// those bytes.
std::span<const std::byte> encodeConcentrationRecord(const ConcentrationHeader& header,
                                                     std::span<const float> values, std::span<std::byte> into);

// The header and the first values.size() receptor values of the record held
// in `bytes`, which is at least concentrationRecordBytes(values.size()) long.
void decodeConcentrationRecord(std::span<const std::byte> bytes, ConcentrationHeader& header,
                               std::span<float> values);

// Reads the next record's header and its first values.size() values (at most
// 400), the values straight from the file into `values`.  Returns false at
// the end of the file, `header` and `values` then left as they were.  A
// longer record is accepted and its remaining values passed over; a shorter
// one is a run-time error of the record layer, as is every framing error
// (`values` is then not meaningful).
bool readConcentrationRecord(UnformattedInput& file, ConcentrationHeader& header, std::span<float> values);

// The same into a record value of `receptors` values (0 to 400).
bool readConcentrationRecord(UnformattedInput& file, std::int32_t receptors, ConcentrationRecord& record);

// Reads the next record whatever its length, for a reader that is not told
// the receptor count.  Returns the record's length in bytes, or nothing at
// the end of the file.  When concentrationReceptorsIn(length) is 0 or more
// the record is a concentration record and `record` holds it, receptorCount
// included; otherwise `record` is left as it was.  Framing errors are
// run-time errors.
std::optional<std::size_t> readAnyConcentrationRecord(UnformattedInput& file, ConcentrationRecord& record);

// Appends one record of `header` and `values` (at most 400).
void writeConcentrationRecord(UnformattedOutput& file, const ConcentrationHeader& header,
                              std::span<const float> values);
void writeConcentrationRecord(UnformattedOutput& file, const ConcentrationRecord& record);

}  // namespace common
