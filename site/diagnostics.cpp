/*
 * Builds each message as one line and writes it to the stream given at construction; only warnings
 * are counted.
 */
#include "site/diagnostics.hpp"

namespace site {

std::string diagnosticLine(const std::string& kind, const std::string& text, const Place& place) {
    std::string line = std::string(programName) + ": ";
    if (!place.file.empty()) {
        line += place.file;
        if (place.line > 0) line += ":" + std::to_string(place.line);
        line += ": ";
    }
    return line + kind + ": " + text;
}

void Diagnostics::warning(const std::string& text, const Place& place) {
    ++warnings_;
    err_ << diagnosticLine("warning", text, place) << "\n";
}

void Diagnostics::note(const std::string& text, const Place& place) {
    err_ << diagnosticLine("note", text, place) << "\n";
}

void Diagnostics::error(const std::string& text, const Place& place) {
    err_ << diagnosticLine("error", text, place) << "\n";
}

}  // namespace site
