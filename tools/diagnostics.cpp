/*
 * Composes the tools' messages and writes each as one line to the stream given to Diagnostics. Its
 * warnings, notes and errors share one private write, which takes the layout from diagnosticLine;
 * an input deck's error is instead copied field by field into the form the common formatter takes
 * and returned as a string.
 */
#include "tools/diagnostics.hpp"

#include "common/diagnostics.hpp"

namespace tools {

namespace {

std::string_view kindName(Kind kind) {
    switch (kind) {
        case Kind::error: return "error";
        case Kind::warning: return "warning";
        case Kind::note: break;
    }
    return "note";
}

}  // namespace

std::string diagnosticLine(std::string_view program, Kind kind, std::string_view text, const Place& place) {
    std::string line = std::string(program) + ": ";
    if (!place.file.empty()) {
        line += place.file;
        if (place.line > 0) line += ":" + std::to_string(place.line);
        line += ": ";
    }
    line += kindName(kind);
    line += ": ";
    line += text;
    return line;
}

std::string deckDiagnostic(std::string_view program, const model::DeckError& error) {
    common::InputError at;
    at.message = error.message;
    at.line = error.line;
    at.endOfFile = error.endOfFile;
    at.card = error.card;
    at.field = error.field;
    return common::formatDiagnostic(program, common::Severity::error, at, error.deckName);
}

void Diagnostics::write(Kind kind, std::string_view text, const Place& place) {
    err_ << diagnosticLine(program_, kind, text, place) << "\n";
}

void Diagnostics::warning(std::string_view text, const Place& place) {
    ++warnings_;
    write(Kind::warning, text, place);
}

void Diagnostics::note(std::string_view text, const Place& place) { write(Kind::note, text, place); }

void Diagnostics::error(std::string_view text, const Place& place) { write(Kind::error, text, place); }

}  // namespace tools
