// The two command-line options every program of the suite answers: --help
// and --version, each only when it is the sole argument.  Every other
// argument is a file name.
#pragma once

#include <unistd.h>

#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace common {

inline constexpr const char* suiteVersion = "3.2";

// The exit statuses, as each program's --help states them.
inline constexpr const char* exitStatusHelp =
    "Exit status: 0 after a normal end; 1 after a run-time error (a card or\n"
    "record that cannot be read, a file that is missing or cannot be written);\n"
    "2 after a fatal input error, whose messages the listing holds.  Errors and\n"
    "warnings, each naming the line and columns at fault, and a run summary go\n"
    "to standard error.\n";

// Writes the usage or the version and returns the exit status 0 when the
// arguments are just "--help" or "--version"; otherwise nothing.
inline std::optional<int> answerStandardOption(const std::vector<std::string>& arguments, std::string_view program,
                                               std::string_view usage, std::ostream& out) {
    if (arguments.size() != 1) return std::nullopt;
    if (arguments[0] == "--help") {
        out << usage;
        out.flush();
        return 0;
    }
    if (arguments[0] == "--version") {
        out << program << " " << suiteVersion << "\n";
        out.flush();
        return 0;
    }
    return std::nullopt;
}

// The standard streams as every program of the suite uses them: C++ streams
// not synchronised with C's, and the listing written in blocks.  By default
// each read of the deck would first flush the listing, one write to the
// system for every card read; the listing is untied from the deck unless it
// goes to a terminal, where what was written should show before the program
// waits for the next card.  (A file-name prompt flushes the listing itself.)
inline void setUpStandardStreams() {
    std::ios::sync_with_stdio(false);
    if (::isatty(STDOUT_FILENO) != 1) std::cin.tie(nullptr);
}

}  // namespace common
