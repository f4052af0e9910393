// How kobu-site reports to people: one line per message on standard error,
// in the tools' form (tools/diagnostics.hpp: "kobu-site: dem.tif: error:
// text").  A fatal input error is a SiteError, thrown and turned into its
// message and exit status 2 by the program entry.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "tools/diagnostics.hpp"

namespace site {

inline constexpr const char* programName = "kobu-site";

using tools::Diagnostics;
using tools::Place;

// Text that stands on a card as it is: the printable ASCII characters.  A
// tab, a control character or a byte of a multi-byte character would be
// read by the model as something else, with a warning.
inline bool isCardText(std::string_view text) {
    for (const char c : text)
        if (c < ' ' || c > '~') return false;
    return true;
}

// A fatal input error or bad usage: the run ends with status 2 and writes
// nothing more.
class SiteError : public std::runtime_error {
public:
    explicit SiteError(const std::string& what, Place place = {}) : std::runtime_error(what), place_(std::move(place)) {}
    const Place& place() const { return place_; }

private:
    Place place_;
};

// A run-time error (a file that cannot be written): the run ends with
// status 1.
class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace site
