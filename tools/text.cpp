/*
 * Trims, recases and splits strings, and turns bytes of uncertain encoding into valid UTF-8.
 * displayText loops over its input: utf8Sequence measures and decodes one sequence, isControl
 * decides whether the code point is replaced, and appendUtf8 encodes the result. The functions
 * share no state, so their calls need no order.
 */
#include "tools/text.hpp"

#include <cctype>

namespace tools {

std::string withoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

std::string lowerCase(std::string text) {
    // std::tolower is undefined for negative values other than EOF, which bytes from 0x80 up can
    // give where char is signed; hence the cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string upperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string capitalised(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// The parts are views into the caller's characters, which must outlive them. An empty text gives
// one empty part, and a separator at the end adds a last empty one.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes` and its
// code point, or 0 when none starts there (overlong forms, surrogates and
// code points beyond U+10FFFF are not valid).
std::size_t utf8Sequence(std::string_view bytes, char32_t& code) {
    const auto byte = [&bytes](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // Read without a size check, so `bytes` must not be empty.
    const unsigned char first = byte(0);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (first < 0x80) {
        code = first;
        return 1;
    } else if ((first & 0xE0) == 0xC0) {
        length = 2, code = first & 0x1F, minimum = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, code = first & 0x0F, minimum = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4, code = first & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(k) & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80, and is refused.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

void appendUtf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::string displayText(std::string_view bytes, bool* changed) {
    std::string text;
    text.reserve(bytes.size());
    bool differs = false;
    while (!bytes.empty()) {
        char32_t code = 0;
        std::size_t length = utf8Sequence(bytes, code);
        if (length == 0) {
            // Overwrites what a failed decode may have left in `code`. One byte is consumed, so
            // decoding resumes at the next: a lone E9 becomes U+00E9, written as C3 A9.
            code = static_cast<unsigned char>(bytes.front());  // Latin-1
            length = 1;
            differs = true;
        }
        // Tested after the Latin-1 fallback, so a stray 0x85 is replaced too, as are tabs and line
        // breaks.
        if (isControl(code)) {
            code = 0xFFFD;
            differs = true;
        }
        appendUtf8(text, code);
        bytes.remove_prefix(length);
    }
    // Written on either outcome, false included.
    if (changed != nullptr) *changed = differs;
    return text;
}

}  // namespace tools
