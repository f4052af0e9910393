// The tools' command lines, as CLI11 reads them: --help and --version
// answered, a wrong command line one message in the compiler form with the
// way to the help, status 2.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
}

namespace tools {

// "PROGRAM: error: TEXT", then "Run 'PROGRAM --help' for the options.",
// each line ended.
std::string usageError(std::string_view program, const std::string& text);

// `option` (of a vector) as a list: its items in one argument, separated
// by commas ("--averages 1,3,24"), so that a list never takes the
// arguments after it, the positional ones among them; given again, its
// items are added.  The help shows it as `form` ("H,H,...").
CLI::Option* asList(CLI::Option* option, const std::string& form);

// Reads `arguments` (without the program's name) by `app`, given its
// --version flag here (the last option of the help).  The status to end
// with when the command line asked for the help (0, the help on `out`) or
// the version (0, "PROGRAM 3.2" on `out`) or is wrong (2, its usageError on
// `err`); nothing when the tool is to run.
std::optional<int> readCommandLine(CLI::App& app, std::string_view program, const std::vector<std::string>& arguments,
                                   std::ostream& out, std::ostream& err);

}  // namespace tools
