// The files kobu-results reads: the model's input deck (the site, read by
// the model's own readers), one concentration file (by the suite's codec)
// and, when given, the hourly meteorological file the model read (by the
// model's reading of it), whose hours date the records.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/concentration_record.hpp"
#include "model/site.hpp"
#include "results/design_values.hpp"
#include "results/timeline.hpp"

namespace results {

// A fatal input error or bad usage: `what()` is the whole message for
// standard error, in the compiler form, ending with a line end.  Exit status 2.
class InputFailure : public std::runtime_error {
public:
    explicit InputFailure(const std::string& message) : std::runtime_error(message) {}
};

struct Inputs {
    std::string deckPath;
    std::string concentrationPath;
    std::string meteorologyPath;  // empty without the file
    model::Site site;
    Concentrations values;
    std::vector<common::ConcentrationHeader> headers;  // MIX, DIR, STAB, SPD of every record
    Timeline timeline;
    std::int32_t meteorologyHours = 0;  // records of the meteorological file read
    // The concentration file ends without its end mark: the run that wrote
    // it may have been cut short.
    bool concentrationsEndWithoutMark = false;
};

// Reads the three files.  `window`: the hours of the running averages the
// records hold (1 for a file written by kobu or SEQADD, NHRS for one
// written by AVERAGE).  Notes about the inputs (a file longer than the
// records need, weather that differs from the records') go to `notes`.
// Throws InputFailure for a deck with a fatal error, a file that is not a
// concentration file or holds another number of receptors than the deck, a
// meteorological file with fewer hours than the records need, a
// concentration file holding a value that is not a finite number.  A
// concentration file without its end mark is warned of on `notes`.
Inputs loadInputs(const std::string& deckPath, const std::string& concentrationPath,
                  const std::optional<std::string>& meteorologyPath, std::int32_t window, std::ostream& notes);

}  // namespace results
