// The concentration files of postkobu: their file numbers, the receptor limit
// of a command, and record access by file number.
#pragma once

#include <cstdint>
#include <span>

#include "common/concentration_record.hpp"
#include "common/files.hpp"

namespace post {

// The concentration file under analysis: rewound after every keyword card,
// read from its first record by PEAK, TOPVAL, CUMFREQ and AVERAGE.
inline constexpr int analysedFile = 8;
// The moving averages written by AVERAGE.
inline constexpr int averagesFile = 9;
// The weighted sums written by SEQADD; its i-th input file is sumsFile + i.
inline constexpr int sumsFile = 10;

// A command's receptor count NR is 1 to this.
inline constexpr std::int32_t maxReceptors = common::maxConcentrationReceptors;

// Reads the next record of file `fileNumber`: its header and its first
// values.size() values.  Returns false at the end of the file.
inline bool readRecord(common::FileSet& files, int fileNumber, common::ConcentrationHeader& header,
                       std::span<float> values) {
    return common::readConcentrationRecord(files.unformattedInput(fileNumber), header, values);
}

// Appends one record of `header` and `values` to file `fileNumber`.
inline void writeRecord(common::FileSet& files, int fileNumber, const common::ConcentrationHeader& header,
                        std::span<const float> values) {
    common::writeConcentrationRecord(files.unformattedOutput(fileNumber), header, values);
}

}  // namespace post
