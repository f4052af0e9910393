/*
 * Turns concentration records into their stored bytes and back, and passes them through the record
 * layer. The public functions settle the receptor count or buffer size first, then call unchecked
 * helpers that work on raw pointers. On a little-endian machine the values are copied as they lie
 * in memory, and a read or write of a known count handles header and values as two pieces. Other
 * machines assemble the record byte by byte in a stack buffer of the largest size. A caller's
 * mistake throws std::logic_error, while the end of the file is an ordinary return value.
 */
#include "common/concentration_record.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace common {

namespace {

static_assert(std::numeric_limits<float>::is_iec559, "reals are stored as IEEE 754 single precision");
// Used with if constexpr in functions that are not templates, so both branches must compile on
// every machine although only one is kept.
constexpr bool littleEndian = std::endian::native == std::endian::little;

// A value beyond the receptor limit or a buffer too small is a fault of the
// caller, not of the file.
void checkCount(std::size_t receptors) {
    // 400 receptors pass and 401 throw. The limit keeps a record within 16 + 4 x 400 = 1616 bytes,
    // the size of the stack buffers filled below without further checks.
    if (receptors > static_cast<std::size_t>(maxConcentrationReceptors))
        throw std::logic_error("concentration record: " + std::to_string(receptors) + " receptors, more than " +
                               std::to_string(maxConcentrationReceptors));
}

// Least significant byte first on every machine: 9999 is 0x270F and is stored as 0F 27 00 00. The
// copy goes through memcpy because `at` need not be aligned for a 32-bit integer.
void store(std::byte* at, std::uint32_t bits) {
    if constexpr (littleEndian) {
        std::memcpy(at, &bits, 4);
    } else {
        for (std::size_t k = 0; k < 4; ++k) at[k] = static_cast<std::byte>((bits >> (8 * k)) & 0xFFu);
    }
}

std::uint32_t load(const std::byte* at) {
    std::uint32_t bits = 0;
    if constexpr (littleEndian) {
        std::memcpy(&bits, at, 4);
    } else {
        // Runs from the last byte down, so that at[3] ends in the top eight bits and at[0] in the
        // lowest.
        for (std::size_t k = 4; k-- > 0;) bits = (bits << 8) | std::to_integer<std::uint32_t>(at[k]);
    }
    return bits;
}

// Encoding and decoding without the checks, for buffers known to fit.
void encodeHeader(const ConcentrationHeader& header, std::byte* into) {
    // A negative integer goes through the unsigned type as its two's complement bits, and
    // decodeHeader's cast brings the same value back.
    store(into, static_cast<std::uint32_t>(header.mix));
    store(into + 4, static_cast<std::uint32_t>(header.dir));
    store(into + 8, static_cast<std::uint32_t>(header.stab));
    store(into + 12, static_cast<std::uint32_t>(header.spd));
}

void decodeHeader(const std::byte* bytes, ConcentrationHeader& header) {
    header.mix = static_cast<std::int32_t>(load(bytes));
    header.dir = static_cast<std::int32_t>(load(bytes + 4));
    header.stab = static_cast<std::int32_t>(load(bytes + 8));
    header.spd = static_cast<std::int32_t>(load(bytes + 12));
}

// `into` must have room for 16 + 4 x values.size() bytes; the callers see to that.
void encode(const ConcentrationHeader& header, std::span<const float> values, std::byte* into) {
    encodeHeader(header, into);
    std::byte* at = into + concentrationHeaderBytes;
    if constexpr (littleEndian) {
        // IEEE single precision, least significant byte first, is the
        // machine's own layout of a float.
        std::memcpy(at, values.data(), 4 * values.size());
    } else {
        for (std::size_t r = 0; r < values.size(); ++r) store(at + 4 * r, std::bit_cast<std::uint32_t>(values[r]));
    }
}

// values.size() alone decides how much is read, so the caller must know that `bytes` holds that
// many values.
void decode(const std::byte* bytes, ConcentrationHeader& header, std::span<float> values) {
    decodeHeader(bytes, header);
    const std::byte* at = bytes + concentrationHeaderBytes;
    if constexpr (littleEndian) {
        std::memcpy(values.data(), at, 4 * values.size());
    } else {
        for (std::size_t r = 0; r < values.size(); ++r) values[r] = std::bit_cast<float>(load(at + 4 * r));
    }
}

}  // namespace

bool operator==(const ConcentrationRecord& a, const ConcentrationRecord& b) {
    // The values compare as reals, not as bits: 0 equals -0, and a record holding a NaN differs
    // even from itself.
    return a.header == b.header && a.receptorCount == b.receptorCount && std::ranges::equal(a.values(), b.values());
}

std::span<const std::byte> encodeConcentrationRecord(const ConcentrationHeader& header,
                                                     std::span<const float> values, std::span<std::byte> into) {
    checkCount(values.size());
    const std::size_t size = concentrationRecordBytes(values.size());
    // A larger buffer is accepted and its tail left alone. The span returned points into the
    // caller's buffer and is valid only as long as that is.
    if (into.size() < size) throw std::logic_error("concentration record: buffer too small");
    encode(header, values, into.data());
    return into.first(size);
}

void decodeConcentrationRecord(std::span<const std::byte> bytes, ConcentrationHeader& header,
                               std::span<float> values) {
    // Two values need 16 + 8 = 24 bytes; further bytes are ignored. The 400 limit is not applied
    // here, since no fixed buffer is involved.
    if (bytes.size() < concentrationRecordBytes(values.size()))
        throw std::logic_error("concentration record: fewer bytes than values");
    decode(bytes.data(), header, values);
}

bool readConcentrationRecord(UnformattedInput& file, ConcentrationHeader& header, std::span<float> values) {
    checkCount(values.size());
    if constexpr (littleEndian) {
        // The values go straight from the file's segments to the caller's
        // reals: their bytes are the machine's own.
        std::array<std::byte, concentrationHeaderBytes> head;
        // The header is read into local bytes and decoded only after a successful read, which
        // keeps the caller's header unchanged at the end of the file.
        if (!file.readRecord(head, std::as_writable_bytes(values))) return false;
        decodeHeader(head.data(), header);
    } else {
        std::array<std::byte, maxConcentrationRecordBytes> bytes;
        if (!file.readRecord(std::span<std::byte>(bytes.data(), concentrationRecordBytes(values.size()))))
            return false;
        decode(bytes.data(), header, values);
    }
    return true;
}

bool readConcentrationRecord(UnformattedInput& file, std::int32_t receptors, ConcentrationRecord& record) {
    // Tested before the cast, which would turn -1 into an enormous count and put that number in
    // checkCount's message.
    if (receptors < 0) throw std::logic_error("concentration record: a negative receptor count");
    checkCount(static_cast<std::size_t>(receptors));
    if (!readConcentrationRecord(file, record.header,
                                 std::span<float>(record.chi.data(), static_cast<std::size_t>(receptors))))
        return false;
    // Set only after the read succeeds, so at the end of the file the old count still matches the
    // old values.
    record.receptorCount = receptors;
    return true;
}

std::optional<std::size_t> readAnyConcentrationRecord(UnformattedInput& file, ConcentrationRecord& record) {
    std::array<std::byte, maxConcentrationRecordBytes> bytes;
    const std::optional<std::size_t> length = file.readRecordUpTo(bytes);
    if (!length) return std::nullopt;
    const std::int32_t receptors = concentrationReceptorsIn(*length);
    // A length of 24 gives 2 receptors, 16 gives 0 (a header alone), and 18 gives -1. Lengths over
    // 1616 also give -1, so decode never runs past `bytes` or chi.
    if (receptors >= 0) {
        decode(bytes.data(), record.header, std::span<float>(record.chi.data(), static_cast<std::size_t>(receptors)));
        record.receptorCount = receptors;
    }
    return length;
}

void writeConcentrationRecord(UnformattedOutput& file, const ConcentrationHeader& header,
                              std::span<const float> values) {
    checkCount(values.size());
    if constexpr (littleEndian) {
        std::array<std::byte, concentrationHeaderBytes> head;
        encodeHeader(header, head.data());
        // Both pieces form one record, which saves copying the values into a joint buffer.
        file.writeRecord(head, std::as_bytes(values));
    } else {
        std::array<std::byte, maxConcentrationRecordBytes> bytes;
        encode(header, values, bytes.data());
        file.writeRecord(std::span<const std::byte>(bytes.data(), concentrationRecordBytes(values.size())));
    }
}

void writeConcentrationRecord(UnformattedOutput& file, const ConcentrationRecord& record) {
    // Must come before values(), which casts the count to an unsigned size: a negative count would
    // become a huge span.
    if (record.receptorCount < 0 || record.receptorCount > maxConcentrationReceptors)
        throw std::logic_error("concentration record: receptor count " + std::to_string(record.receptorCount));
    writeConcentrationRecord(file, record.header, record.values());
}

}  // namespace common
