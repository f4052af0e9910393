// The writing of the case-hours, in case-hour order: each hour's notes, its
// case-hour block and detailed listing, its concentration record, and the
// messages of a fatal error met in reading the hours, after which the
// program stops.  The hourly loop hands it each hour as read and evaluated.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/errors.hpp"
#include "common/listing.hpp"
#include "model/concentration_file.hpp"
#include "model/evaluation.hpp"
#include "model/hourly.hpp"
#include "model/run.hpp"

namespace model {

// The explanation of the missing data code, written once before the first
// case-hour.
void writeMissingDataExplanation(common::Listing& listing);

// A meteorological record (or the EXECUTE data card) that cannot be read:
// its messages, and the program stops with the record and field at fault
// (`at`), the first message as its text.
[[noreturn]] void meteorologicalFormatError(common::Listing& listing, const HourStamp& lastGood,
                                            common::InputError at);

// The messages of a fatal error found in reading or resolving a case-hour
// (`hour`, as the reader left it), written in the hour's place; the program
// stops with the error, its first message as its text.
[[noreturn]] void stopOnInputError(common::Listing& listing, const HourInput& hour, const HourInputError& error);

// The flag after each optional value of the case-hour block: a blank, or
// "*" for a value the run does not use.
struct OptionalFlags {
    std::array<std::string, 7> flag;
    bool anyUnused = false;
};

// The writer of the case-hours' records, taking the hours in order.  It
// hands each hour to the run summary as it writes it, so that the summary
// counts the same hours on any number of threads (the reading may have gone
// further when a run-time error ends the writing).
class HourWriter {
public:
    explicit HourWriter(ModelRun& run);

    // An evaluated hour: its listing records from its input and its result,
    // then its concentration record.
    void write(const HourInput& hour, const HourResult& result);
    // The hour whose reading ended the input in a fatal error: its notes and
    // the error's messages, and the program stops.
    [[noreturn]] void stop(const HourInput& hour, const HourInputError& error);

private:
    common::Listing& listing_;
    ConcentrationFileWriter file_;
    OptionalFlags flags_;
    bool detailed_;
    std::int32_t receptorCount_;
    ModelSummary* summary_;
    const ReceptorSet& receptors_;
};

}  // namespace model
