// The progress of a long run, on a terminal: one line that updates itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace model {

// The text of the progress line: the case-hours done, of how many when that
// is known, the rate and the time left.
std::string progressText(std::int64_t done, std::int64_t expected, double seconds);

// Shows the progress line on `terminal` once the run has lasted two seconds,
// at most ten times a second, and erases it at the end.  With no terminal
// (the error stream is a file or a pipe) it shows nothing.
class Progress {
public:
    using Clock = std::chrono::steady_clock;

    explicit Progress(std::ostream* terminal, Clock::time_point start = Clock::now());
    ~Progress();

    // The clock is read only when there is a terminal.
    void update(std::int64_t done, std::int64_t expected) {
        if (terminal_ != nullptr) update(done, expected, Clock::now());
    }
    void update(std::int64_t done, std::int64_t expected, Clock::time_point now);
    // Erases the line, when one is shown.
    void finish();

private:
    std::ostream* terminal_;
    Clock::time_point start_;
    Clock::time_point last_{};
    std::size_t shown_ = 0;  // characters of the line on the terminal
};

}  // namespace model
