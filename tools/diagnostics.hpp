// The tools' messages for people, on standard error, in the form of the
// suite's own diagnostics (common/diagnostics.hpp):
//
//   kobu-site: dem.tif: warning: the ray of wind direction 270 crosses ...
//   kobu-site: receptors.csv:3: error: y "north" is not a number
//   kobu-results: run.deck:12: error: READ ERROR IN POINTS
//   R1            1.000 north ...
//             ^~~~~~~~~~ F10.0 in columns 11-20
//
// the program, the file and line when there are, the kind and the text;
// a card of an input deck comes with the card and a caret under its field,
// exactly as the model writes it.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "model/site.hpp"

namespace tools {

enum class Kind { error, warning, note };

// Where a message points: a file, and a line of it when there is one.
struct Place {
    std::string file;
    long line = 0;
};

// "PROGRAM: FILE:LINE: KIND: TEXT" (the file and the line when known),
// without a line end.
std::string diagnosticLine(std::string_view program, Kind kind, std::string_view text, const Place& place = {});

// A fatal error of an input deck as the model's diagnostics give it: the
// line, then the card and a caret under the field at fault; each line
// ended by LF.
std::string deckDiagnostic(std::string_view program, const model::DeckError& error);

// A tool's messages, one line each, and the count of its warnings.
class Diagnostics {
public:
    Diagnostics(std::ostream& err, std::string program) : err_(err), program_(std::move(program)) {}

    void warning(std::string_view text, const Place& place = {});
    void note(std::string_view text, const Place& place = {});
    void error(std::string_view text, const Place& place = {});
    int warnings() const { return warnings_; }

private:
    void write(Kind kind, std::string_view text, const Place& place);

    std::ostream& err_;
    std::string program_;
    int warnings_ = 0;
};

}  // namespace tools
