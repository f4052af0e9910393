// The one kind of error kobu-met reports about its inputs: a file, the line
// of it at fault (0 when the fault is the file as a whole) and the text.  The
// program entry turns it into a diagnostic in the compilers' form and exit
// status 2.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace met {

class InputError : public std::runtime_error {
public:
    InputError(std::string file, long line, const std::string& message)
        : std::runtime_error(message), file_(std::move(file)), line_(line) {}

    const std::string& file() const { return file_; }
    long line() const { return line_; }

private:
    std::string file_;
    long line_;
};

}  // namespace met
