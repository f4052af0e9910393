// How kobu-site reports to people: one line per message on standard error,
// in the form compilers use ("kobu-site: dem.tif: error: text").  A fatal
// input error is a SiteError, thrown and turned into its message and exit
// status 2 by the program entry.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace site {

inline constexpr const char* programName = "kobu-site";

// Where a message points: a file, and a line of it when there is one.
struct Place {
    std::string file;
    long line = 0;
};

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

// "kobu-site: FILE:LINE: KIND: TEXT" (the file and line when known).
std::string diagnosticLine(const std::string& kind, const std::string& text, const Place& place = {});

class Diagnostics {
public:
    explicit Diagnostics(std::ostream& err) : err_(err) {}

    void warning(const std::string& text, const Place& place = {});
    void note(const std::string& text, const Place& place = {});
    void error(const std::string& text, const Place& place = {});
    int warnings() const { return warnings_; }

private:
    std::ostream& err_;
    int warnings_ = 0;
};

}  // namespace site
