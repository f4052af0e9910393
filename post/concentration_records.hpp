// Concentration records as the post-processor reads and writes them: four
// 32-bit integers (MIX, DIR, STAB, SPD) followed by one 32-bit real per
// receptor, in the unformatted framing of the record layer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/files.hpp"

namespace post {

inline constexpr std::int32_t maxReceptors = 400;
inline constexpr std::size_t headerFields = 4;

using RecordHeader = std::array<std::int32_t, headerFields>;

// Bytes of a record holding `count` receptor values.
constexpr std::size_t concentrationRecordBytes(std::int32_t count) {
    return 4 * headerFields + 4 * static_cast<std::size_t>(count);
}

// Reads the next record of file `fileNumber` into `header` and the first
// `count` entries of `values`.  At the end of the file `endOfFile` is set and
// `header` and `values` are left as they were.  A longer record is accepted
// (its remaining receptors are passed over); a shorter one is a run-time
// error of the record layer.  `count` is 0 to 400 and at most values.size().
void readConcentrationRecord(records::FileSet& files, RecordHeader& header, std::span<float> values,
                             std::int32_t count, int fileNumber, bool& endOfFile);

// Appends one record of the four header integers and the first `count`
// entries of `values` to file `fileNumber`.
void writeConcentrationRecord(records::FileSet& files, const RecordHeader& header,
                              std::span<const float> values, std::int32_t count, int fileNumber);

}  // namespace post
