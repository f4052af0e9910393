// The diagnostics a program wrote to standard error, taken apart: location,
// severity, text, the card shown and the caret line under it.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct Diagnostic {
    std::string file;      // "<stdin>", a file name, or empty
    long line = 0;         // 0 when the location has none
    std::string severity;  // "warning" or "error"
    std::string message;
    std::string card;   // empty when none is shown
    std::string caret;  // empty when none is shown
};

inline std::vector<std::string> errorLines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        result.push_back(text.substr(start, end - start));
    if (start < text.size()) result.push_back(text.substr(start));
    return result;
}

// The diagnostics of `program` in `errors`, in order; the run summary and
// anything else is left out.
inline std::vector<Diagnostic> diagnosticsOf(const std::string& errors, const std::string& program) {
    std::vector<Diagnostic> result;
    const std::string prefix = program + ": ";
    bool inDiagnostic = false;
    int shown = 0;
    for (const std::string& line : errorLines(errors)) {
        std::size_t at = std::string::npos;
        std::string severity;
        if (line.rfind(prefix, 0) == 0) {
            for (const char* s : {"warning", "error"}) {
                const std::string marker = std::string(s) + ": ";
                const std::size_t found = line.find(marker, prefix.size());
                const bool atStart = found == prefix.size();
                const bool afterLocation = found != std::string::npos && found >= 2 && line.compare(found - 2, 2, ": ") == 0;
                if ((atStart || afterLocation) && (at == std::string::npos || found < at)) {
                    at = found;
                    severity = s;
                }
            }
        }
        if (at != std::string::npos) {
            Diagnostic d;
            d.severity = severity;
            d.message = line.substr(at + severity.size() + 2);
            if (at > prefix.size()) {
                std::string location = line.substr(prefix.size(), at - 2 - prefix.size());
                const std::size_t colon = location.rfind(':');
                if (colon != std::string::npos && colon + 1 < location.size() &&
                    location.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
                    d.line = std::atol(location.c_str() + colon + 1);
                    location.resize(colon);
                }
                d.file = location;
            }
            result.push_back(d);
            inDiagnostic = true;
            shown = 0;
            continue;
        }
        if (line.rfind(prefix + "run summary", 0) == 0 || line == "run summary") {
            inDiagnostic = false;
            continue;
        }
        if (!inDiagnostic || shown == 2) continue;
        if (shown == 0) result.back().card = line;
        else result.back().caret = line;
        ++shown;
    }
    return result;
}

// The errors among them (the warnings left out).
inline std::vector<Diagnostic> errorsOf(const std::string& errors, const std::string& program) {
    std::vector<Diagnostic> result;
    for (Diagnostic& d : diagnosticsOf(errors, program))
        if (d.severity == "error") result.push_back(std::move(d));
    return result;
}

// The first and last column (from 1) under a caret line's "^~~~"; 0, 0 when
// there is none.
inline std::pair<int, int> caretColumns(const std::string& caret) {
    const std::size_t at = caret.find('^');
    if (at == std::string::npos) return {0, 0};
    std::size_t end = at + 1;
    while (end < caret.size() && caret[end] == '~') ++end;
    return {static_cast<int>(at) + 1, static_cast<int>(end)};
}

// The value of `key` in the run summary of `errors`; empty when it has none.
inline std::string summaryValue(const std::string& errors, const std::string& key) {
    for (const std::string& line : errorLines(errors)) {
        if (line.rfind(key + ":", 0) != 0) continue;
        const std::size_t value = line.find_first_not_of(' ', key.size() + 1);
        return value == std::string::npos ? std::string() : line.substr(value);
    }
    return {};
}

// The run summary's lines ("key: value"), the wall time's value masked.
inline std::string maskedWallTime(const std::string& errors) {
    std::string text;
    for (const std::string& line : errorLines(errors)) {
        if (line.rfind("wall time:", 0) == 0) {
            const std::size_t value = line.find_first_not_of(' ', 10);
            text += line.substr(0, value) + "(masked)\n";
        } else {
            text += line + "\n";
        }
    }
    return text;
}

}  // namespace testing_support
