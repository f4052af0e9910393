/*
 * Builds the text of input errors and warnings and delivers it to an optional observer and an
 * optional stream. Both severities go through emit, which finds the file's name and has
 * formatDiagnostic lay out the message, the card and a caret line. Field columns count bytes from
 * 1, whereas the caret is placed by terminal columns, so displayColumns translates between them by
 * walking the card's UTF-8 characters.
 */
#include "common/diagnostics.hpp"

#include <algorithm>
#include <utility>

namespace common {

namespace {

// Each control byte becomes one blank, matching the one column displayColumns gives it; a tab left
// in place would shift the card against its caret. Bytes from 0x80 up stay, as they may belong to
// UTF-8 characters.
std::string printable(std::string_view card) {
    std::string text(card);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = ' ';
    }
    return text;
}

}  // namespace

std::size_t displayColumns(std::string_view bytes) {
    std::size_t columns = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++columns;
            ++i;
            continue;
        }
        // The lead byte tells the length: C3 A9 is two bytes but one column. Bytes that cannot
        // lead a character get length 1 and so fail the test below.
        const std::size_t length = lead < 0xc2 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : lead < 0xf5 ? 4 : 1;
        bool whole = length > 1 && i + length <= bytes.size();
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(bytes[i + k]) & 0xc0) == 0x80;
        if (!whole) {
            // A byte that starts no character a terminal can show takes a
            // column of its own (as the replacement mark it shows).
            ++columns;
            // Advances one byte only, so that a valid character right after a broken one is still
            // recognised.
            ++i;
            continue;
        }
        // The byte-order mark takes no column.
        if (bytes.substr(i, length) != "\xef\xbb\xbf") ++columns;
        i += length;
    }
    return columns;
}

std::string caretLine(const InputField& field, std::string_view card) {
    // Raising both to at least 1 keeps first - 1 from wrapping round when it is cast to an
    // unsigned size.
    const int first = field.column < 1 ? 1 : field.column;
    const int width = field.width < 1 ? 1 : field.width;
    // The caret stands under the field as the card shows: a character of
    // several bytes takes one column on a terminal, not one per byte.
    // Columns past the end of the card count one each.
    const auto shown = [&](std::size_t from, std::size_t bytes) {
        // With a card of 5 bytes, from 3 and 4 bytes wanted, 2 lie in the card and 2 count as
        // blanks past it. The start is capped because substr throws beyond the end.
        const std::size_t inCard = from < card.size() ? std::min(bytes, card.size() - from) : 0;
        return displayColumns(card.substr(std::min(from, card.size()), inCard)) + (bytes - inCard);
    };
    const std::size_t before = shown(0, static_cast<std::size_t>(first - 1));
    // At least 1, since a field holding just a byte-order mark shows no column and under - 1 would
    // wrap.
    const std::size_t under = std::max<std::size_t>(1, shown(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(width)));
    std::string line(before, ' ');
    line += '^';
    line.append(under - 1, '~');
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
    // Without a file name or a line number the message stays a single line, as it does at the end
    // of the file.
    if (!fileName.empty() && at.line > 0 && !at.endOfFile) {
        text += printable(at.card);
        text += '\n';
        if (at.field) text += caretLine(*at.field, at.card) + '\n';
    }
    return text;
}

Diagnostics::Diagnostics(std::ostream* out, std::string program) : out_(out), program_(std::move(program)) {}

std::string Diagnostics::fileName(const InputError& at) const {
    // The error's own name wins, then the deck for unit 5. Unit 0 has no name, so formatDiagnostic
    // leaves out the position and the card. Other units ask nameOf_ and fall back to a form such
    // as "unit 7".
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
    // Called before the stream test, so an observer gets every message even when there is no
    // stream.
    if (observer_) observer_(severity, at, fileName(at));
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

}  // namespace common
