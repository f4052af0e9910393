// The analysed file read block by block, as PEAK, TOPVAL and CUMFREQ read
// it: a block is a fixed number of consecutive records (their NHR or LP),
// and a block that the file ends inside is not analysed.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/concentration_record.hpp"
#include "common/files.hpp"
#include "common/program.hpp"
#include "post/concentration_files.hpp"

namespace post {

class BlockReader {
public:
    // Blocks of `blockRecords` records (1 or more) of which the first
    // `receptors` values (1 to 400) are read.  The file is opened by the
    // first read.
    BlockReader(common::FileSet& files, std::int32_t blockRecords, std::int32_t receptors);

    // Reads the next block, handing each record to
    // add(position, header, values) as soon as it is read: position 1 to
    // blockRecords, `values` the record's first `receptors` values.  Returns
    // true when the block is complete, false when the file ended inside it
    // or before it (its records read until then have been handed over).
    template <typename Add>
    bool readBlock(Add&& add) {
        for (std::int32_t position = 1; position <= blockRecords_; ++position) {
            if (!readRecord()) return false;
            add(position, static_cast<const common::ConcentrationHeader&>(header_),
                std::span<const float>(values_.data(), receptors_));
        }
        return true;
    }

    // Whether the file has given a record: false after a first block that
    // met the end of the file at once.
    bool anyRecord() const { return anyRecord_; }
    // The records read by this reader.
    long recordsRead() const { return recordsRead_; }

private:
    bool readRecord();

    common::FileSet& files_;
    common::UnformattedInput* file_ = nullptr;
    std::int32_t blockRecords_;
    std::size_t receptors_;
    bool anyRecord_ = false;
    long recordsRead_ = 0;
    common::ConcentrationHeader header_{};
    std::array<float, maxReceptors> values_{};
};

// The warning when the analysed file ends before the hours `command` asks
// for (`hoursAsked`, as the command counts them): how many records it held
// and how many hours the complete blocks covered.
void warnFileEndsEarly(common::Program& run, const char* command, float hoursAsked, float hoursAnalysed,
                       const BlockReader& blocks);

}  // namespace post
