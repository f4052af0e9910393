// The two ways a program of the suite ends early.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace common {

// The field of a card at fault: its first column (counted from 1), its
// width and its edit descriptor as the card's layout gives it ("F10.3").
struct InputField {
    int column = 0;
    int width = 0;
    std::string descriptor;
};

// What a fatal input error reported, and where in the input it lies.  The
// same place and text make the diagnostics on standard error: warnings, and
// the record of a run-time error (unit 0 is then no file at all).
struct InputError {
    // The message records the listing shows for the error, in one line:
    // without carriage control and blank records, each record trimmed of
    // blanks and of the asterisks that frame it ("READ ERROR IN POINTS").
    std::string message;
    int unit = 5;           // the file: 5 is the input deck, 0 no file
    std::string fileName;   // a data file's name; empty for the deck, or for the name the unit is bound to
    // The record number (from 1) of the card at fault; at the end of the
    // file, the number the missing card would have had.
    long line = 0;
    bool endOfFile = false;
    std::string card;  // the card at fault as read; empty at the end of the file
    std::optional<InputField> field;  // the field at fault, when one is
};

// Thrown after a program has written its messages, to end it through the
// program stop (stop text).  After a fatal input error it carries the error,
// and the program ends with status 2; without one it is the normal end,
// status 0.
struct ProgramStop {
    std::optional<InputError> inputError;
};

// The run was ended from outside between two of its steps, at the caller's
// request (ProgramIo::interruption): ends the program as a run-time error,
// status 1, its files closed as after any other.
struct Interrupted {};

[[noreturn]] inline void stopProgram() { throw ProgramStop{}; }
[[noreturn]] inline void stopProgram(InputError error) { throw ProgramStop{std::move(error)}; }

// A run-time error of the record layer: an unconvertible field or an end of
// file that the program does not handle, a framing error, a file that cannot
// be opened, read or written.  Ends the program with its message and status 1.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int unit, const std::string& what)
        : std::runtime_error("unit " + std::to_string(unit) + ": " + what), unit_(unit), text_(what) {}
    // The same, with the record where it happened: `where.message` says
    // what happened there, for the diagnostic on standard error.
    RuntimeError(int unit, const std::string& what, InputError where)
        : std::runtime_error("unit " + std::to_string(unit) + ": " + what),
          unit_(unit),
          text_(what),
          where_(std::move(where)) {}
    int unit() const { return unit_; }
    // What happened, without the unit (what() is "unit N: " and this).
    const std::string& text() const { return text_; }
    const std::optional<InputError>& where() const { return where_; }

private:
    int unit_;
    std::string text_;
    std::optional<InputError> where_;
};

}  // namespace common
