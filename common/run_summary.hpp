// The run summary: a few "key: value" lines on standard error at the end of
// every run that is not a run-time error, the values aligned, so that grep
// and awk can read them:
//
//   kobu: run summary
//   case-hours read:      24
//   ...
//   wall time:            0.031 s
//
// The wall time is the last line and the only one that differs between two
// runs of the same input.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common {

class RunSummary {
public:
    // Sets the value of `key`: the line keeps its place when it is already
    // there, and is added at the end otherwise.
    void set(const std::string& key, std::string value);
    // Adds a line (a key may come more than once, as for files).
    void add(std::string key, std::string value);
    // A program's own lines, added when the run has ended: `source` is called
    // once then, in the order the sources were given.
    void addSource(std::function<void(RunSummary&)> source) { sources_.push_back(std::move(source)); }

    // Calls the sources.
    void collect();
    // Leaves out the lines that say nothing happened: a count of 0 (with or
    // without the name of a file after it) and "none".  After a fatal input
    // error the summary then tells what was read before it, and no more.
    void leaveOutNothings();

    const std::vector<std::pair<std::string, std::string>>& lines() const { return lines_; }
    // The heading "<program>: run summary" and the lines, LF-ended, each
    // value starting in the same column.
    std::string text(std::string_view program) const;

private:
    std::vector<std::pair<std::string, std::string>> lines_;
    std::vector<std::function<void(RunSummary&)>> sources_;
};

}  // namespace common
