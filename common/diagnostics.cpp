#include "common/diagnostics.hpp"

#include <utility>

namespace records {

namespace {

std::string printable(std::string_view card) {
    std::string text(card);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = ' ';
    }
    return text;
}

}  // namespace

std::string caretLine(const InputField& field) {
    const int first = field.column < 1 ? 1 : field.column;
    const int width = field.width < 1 ? 1 : field.width;
    std::string line(static_cast<std::size_t>(first - 1), ' ');
    line += '^';
    line.append(static_cast<std::size_t>(width - 1), '~');
    line += ' ';
    if (!field.descriptor.empty()) line += field.descriptor + " in ";
    const int last = first + width - 1;
    line += width == 1 ? "column " + std::to_string(first)
                       : "columns " + std::to_string(first) + "-" + std::to_string(last);
    return line;
}

std::string formatDiagnostic(std::string_view program, Severity severity, const InputError& at,
                             std::string_view fileName) {
    std::string text;
    if (!program.empty()) {
        text += program;
        text += ": ";
    }
    if (!fileName.empty()) {
        text += fileName;
        if (at.line > 0) text += ":" + std::to_string(at.line);
        text += ": ";
    }
    text += severity == Severity::error ? "error: " : "warning: ";
    text += at.message;
    text += '\n';
    if (!fileName.empty() && at.line > 0 && !at.endOfFile) {
        text += printable(at.card);
        text += '\n';
        if (at.field) text += caretLine(*at.field) + '\n';
    }
    return text;
}

Diagnostics::Diagnostics(std::ostream* out, std::string program) : out_(out), program_(std::move(program)) {}

std::string Diagnostics::fileName(const InputError& at) const {
    if (!at.fileName.empty()) return at.fileName;
    if (at.unit == 5) return deckName;
    if (at.unit == 0) return {};
    if (nameOf_) {
        std::string name = nameOf_(at.unit);
        if (!name.empty()) return name;
    }
    return "unit " + std::to_string(at.unit);
}

void Diagnostics::emit(Severity severity, const InputError& at) {
    if (out_ == nullptr) return;
    *out_ << formatDiagnostic(program_, severity, at, fileName(at)) << std::flush;
}

void Diagnostics::warning(const InputError& at) {
    ++warnings_;
    emit(Severity::warning, at);
}

void Diagnostics::error(const InputError& at) { emit(Severity::error, at); }

void Diagnostics::write(std::string_view lines) {
    if (out_ == nullptr) return;
    *out_ << lines << std::flush;
}

}  // namespace records
