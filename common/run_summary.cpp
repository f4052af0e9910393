/*
 * Keeps an ordered list of key and value lines and renders it with the values aligned. Sources run
 * by collect change that list, so collect has to come before leaveOutNothings and text, which see
 * just the lines present at that moment.
 */
#include "common/run_summary.hpp"

#include <algorithm>

namespace common {

void RunSummary::set(const std::string& key, std::string value) {
    for (auto& line : lines_) {
        if (line.first == key) {
            line.second = std::move(value);
            return;
        }
    }
    lines_.emplace_back(key, std::move(value));
}

void RunSummary::add(std::string key, std::string value) { lines_.emplace_back(std::move(key), std::move(value)); }

void RunSummary::collect() {
    // Moved out first, so a second collect does not repeat a source, and a source that adds
    // another does not disturb the loop.
    auto sources = std::move(sources_);
    sources_.clear();
    for (const auto& source : sources) source(*this);
}

void RunSummary::leaveOutNothings() {
    std::erase_if(lines_, [](const std::pair<std::string, std::string>& line) {
        const std::string& value = line.second;
        // The blank in "0 " matters: "0 deck.dat" goes, "0.031 s" stays.
        return value == "none" || value == "0" || value.rfind("0 ", 0) == 0;
    });
}

std::string RunSummary::text(std::string_view program) const {
    std::size_t width = 0;
    for (const auto& line : lines_) width = std::max(width, line.first.size());
    std::string text = program.empty() ? "run summary\n" : std::string(program) + ": run summary\n";
    for (const auto& [key, value] : lines_) {
        std::string line = key + ":" + std::string(width - key.size() + 1, ' ') + value;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    return text;
}

}  // namespace common
