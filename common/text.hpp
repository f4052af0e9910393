// Trimming text, once for the whole suite: a name typed on a command line or
// at a prompt loses the blanks and tabs around it; a card's field, the
// columns it was read from, loses its blanks.
#pragma once

#include <string>
#include <string_view>

namespace common {

// `text` without the blanks and tabs at either end.
inline std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

// `text` without the blanks at either end (tabs are kept: in a card they are
// characters of their own).
inline std::string_view withoutBlanksAround(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace common
