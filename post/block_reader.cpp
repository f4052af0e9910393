/*
 * Fetches records one at a time for readBlock into header_ and values_, which each read reuses,
 * and counts them so that the warning about a file that ends early can say how many it held.
 */
#include "post/block_reader.hpp"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace post {

BlockReader::BlockReader(common::FileSet& files, std::int32_t blockRecords, std::int32_t receptors)
    : files_(files), blockRecords_(blockRecords), receptors_(static_cast<std::size_t>(receptors)) {
    // receptors_ becomes the length of the span over the fixed values_ array, so a count above
    // maxReceptors must not get past here.
    if (blockRecords < 1 || receptors < 1 || receptors > maxReceptors)
        throw std::logic_error("block reader: block of " + std::to_string(blockRecords) + " records of " +
                               std::to_string(receptors) + " receptors");
}

bool BlockReader::readRecord() {
    if (file_ == nullptr) file_ = &files_.unformattedInput(analysedFile);
    if (!common::readConcentrationRecord(*file_, header_, std::span<float>(values_.data(), receptors_)))
        return false;
    // Records of a block that stays incomplete are counted too; meeting the end of the file is
    // not.
    anyRecord_ = true;
    ++recordsRead_;
    return true;
}

void warnFileEndsEarly(common::Program& run, const char* command, float hoursAsked, float hoursAnalysed,
                       const BlockReader& blocks) {
    char text[200];
    std::snprintf(text, sizeof text, "%s asks for %g hours, but the file ends after %ld records: %g hours analysed",
                  command, static_cast<double>(hoursAsked), blocks.recordsRead(), static_cast<double>(hoursAnalysed));
    common::InputError at;
    at.unit = analysedFile;
    at.message = text;
    run.diagnostics().warning(at);
}

}  // namespace post
