// Small text helpers the tools share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/text.hpp"

namespace tools {

// `text` without the blanks and tabs at either end: a value typed on a
// command line or in a CSV file (the record layer's, which file names typed
// for the programs lose too).
using common::trimmed;

// `text` without its trailing blanks: a deck's A fields (names, codes, the
// pollutant) are filled with blanks to their width, and the blanks at the
// front are the user's.
std::string withoutTrailingBlanks(std::string_view text);

// `text` with its ASCII letters in lower or upper case, and with its first
// letter in upper case ("highest 24-hour" becomes "Highest 24-hour").
std::string lowerCase(std::string text);
std::string upperCase(std::string text);
std::string capitalised(std::string text);

// The parts of `text` between the `separator`s, empty ones included
// ("1,,2" gives "1", "", "2").
std::vector<std::string_view> split(std::string_view text, char separator);

// `bytes` as text a page or a JSON file can hold (UTF-8): what is valid
// UTF-8 kept as it is, any other byte read as Latin-1 (a deck typed on an
// older system), and a control character (C0, DEL, C1), which no page
// shows, replaced by U+FFFD.  `changed`, when given, is set when the text
// differs from the bytes.
std::string displayText(std::string_view bytes, bool* changed = nullptr);

}  // namespace tools
