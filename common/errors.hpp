// The two ways a program of the suite ends early.
#pragma once

#include <stdexcept>
#include <string>

namespace records {

// Thrown after a program has written its messages, to end it through the
// program stop (stop text, status 0).
struct ProgramStop {};

[[noreturn]] inline void stopProgram() { throw ProgramStop{}; }

// A run-time error of the record layer: an unconvertible field or an end of
// file that the program does not handle, a framing error, a file that cannot
// be opened, read or written.  Ends the program with its message and status 1.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int unit, const std::string& what)
        : std::runtime_error("unit " + std::to_string(unit) + ": " + what), unit_(unit) {}
    int unit() const { return unit_; }

private:
    int unit_;
};

}  // namespace records
