/*
 * Moves concentration records between memory and unformatted files as one block of bytes: the
 * header fields first, then the receptor values, four bytes apiece. Both directions check the
 * count, then go through a stack buffer sized for the largest record. The byte order in the file
 * is little-endian, so a little-endian machine copies directly and others convert value by value.
 */
#include "post/concentration_records.hpp"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

#include "common/unformatted.hpp"

namespace post {

namespace {

constexpr std::size_t maxRecordBytes = concentrationRecordBytes(maxReceptors);

// Must run before the count is used as a size: it bounds both the stack buffer and the caller's
// span. The negative test comes first, since the cast would turn -1 into a huge number. A count of
// 0 passes and moves no receptor values.
void checkCount(std::int32_t count, std::size_t capacity) {
    if (count < 0 || count > maxReceptors || static_cast<std::size_t>(count) > capacity)
        throw std::logic_error("concentration record: receptor count " + std::to_string(count) +
                               " outside the values given");
}

}  // namespace

void readConcentrationRecord(records::FileSet& files, RecordHeader& header, std::span<float> values,
                             std::int32_t count, int fileNumber, bool& endOfFile) {
    checkCount(count, values.size());
    const std::size_t size = concentrationRecordBytes(count);
    std::array<std::byte, maxRecordBytes> bytes;
    const std::span<std::byte> record(bytes.data(), size);
    endOfFile = !files.unformattedInput(fileNumber).readRecord(record);
    // At the end of the file header and values keep what they held, so the caller must look at
    // endOfFile before using them.
    if (endOfFile) return;
    const auto receptors = static_cast<std::size_t>(count);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(header.data(), bytes.data(), 4 * headerFields);
        // Values past the count are left untouched.
        std::memcpy(values.data(), bytes.data() + 4 * headerFields, 4 * receptors);
    } else {
        for (std::size_t i = 0; i < headerFields; ++i) header[i] = records::integerAt(record, i);
        for (std::size_t r = 0; r < receptors; ++r) values[r] = records::realAt(record, headerFields + r);
    }
}

void writeConcentrationRecord(records::FileSet& files, const RecordHeader& header,
                              std::span<const float> values, std::int32_t count, int fileNumber) {
    checkCount(count, values.size());
    const std::size_t size = concentrationRecordBytes(count);
    std::array<std::byte, maxRecordBytes> bytes;
    const auto receptors = static_cast<std::size_t>(count);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes.data(), header.data(), 4 * headerFields);
        std::memcpy(bytes.data() + 4 * headerFields, values.data(), 4 * receptors);
    } else {
        // Stores the low byte first whatever the machine's order: index 2 with bits 1 sets byte 8
        // to 1 and bytes 9 to 11 to 0.
        auto put = [&bytes](std::size_t index, std::uint32_t bits) {
            for (std::size_t k = 0; k < 4; ++k)
                bytes[4 * index + k] = static_cast<std::byte>((bits >> (8 * k)) & 0xFFu);
        };
        for (std::size_t i = 0; i < headerFields; ++i) put(i, static_cast<std::uint32_t>(header[i]));
        // bit_cast keeps the float's bit pattern; a numeric cast would drop the fraction.
        for (std::size_t r = 0; r < receptors; ++r) put(headerFields + r, std::bit_cast<std::uint32_t>(values[r]));
    }
    files.unformattedOutput(fileNumber).writeRecord(std::span<const std::byte>(bytes.data(), size));
}

}  // namespace post
