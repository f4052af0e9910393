// Messages for people, on standard error, in the form compilers use so that
// editors and logs can jump to them:
//
//   kobu: <stdin>:12: error: KEYWORD NOT AMONG THOSE EXPECTED: EXCU
//   EXCUTE
//   ^~~~ A4 in columns 1-4
//
// the program, the file and record number, the severity and the text, then
// the card itself and a caret line under the field at fault.  The listing
// never sees them.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "common/errors.hpp"

namespace common {

enum class Severity { warning, error };

// The name under which a location shows the input deck.
inline constexpr const char* deckName = "<stdin>";

// The lines of one diagnostic about `at` (its message, record and field),
// each ended by LF.  `fileName` names the file; an empty name and a `line`
// of 0 leave the location out.  The card is shown when the location has a
// record that was read (not the end of the file), control characters as
// blanks so that the caret stays under its columns.
std::string formatDiagnostic(std::string_view program, Severity severity, const InputError& at,
                             std::string_view fileName);

// The caret line under `field` of `card`: "^~~~ F10.3 in columns 11-20".
// The columns are the card's bytes; the caret and its tildes stand where a
// terminal shows them, a character of several bytes (UTF-8) in one column
// and a byte-order mark in none.
std::string caretLine(const InputField& field, std::string_view card);

// The columns a terminal takes to show `bytes`: one per UTF-8 character or
// stray byte, none for a byte-order mark.
std::size_t displayColumns(std::string_view bytes);

// A diagnostic as a value, for a caller that takes it as such (a program run
// inside another): its severity, what and where, and the name of the file
// its location shows (empty for none).
using DiagnosticObserver = std::function<void(Severity, const InputError&, const std::string& fileName)>;

// Where a program's diagnostics go, and how many warnings it has given.
class Diagnostics {
public:
    // Nothing is written when `out` is null; the warnings are still counted.
    Diagnostics(std::ostream* out, std::string program);

    // Names the data files in locations: the name a file was bound to, from
    // its unit, when the location does not carry one.
    void nameFiles(std::function<std::string(int)> nameOf) { nameOf_ = std::move(nameOf); }
    // Every warning and error is also shown to `observer`, before it is
    // written.  The diagnostics come from a program's serial steps, one at a
    // time, though not always on the thread that started the program.
    void observe(DiagnosticObserver observer) { observer_ = std::move(observer); }

    // `at.message` is the text.  A location of unit 0 is no file at all.
    void warning(const InputError& at);
    void error(const InputError& at);
    // Lines written as they are (the run summary).
    void write(std::string_view lines);

    long warnings() const { return warnings_; }
    const std::string& program() const { return program_; }
    // The file name a location of `at` shows.
    std::string fileName(const InputError& at) const;

private:
    void emit(Severity severity, const InputError& at);

    std::ostream* out_;
    std::string program_;
    std::function<std::string(int)> nameOf_;
    DiagnosticObserver observer_;
    long warnings_ = 0;
};

}  // namespace common
