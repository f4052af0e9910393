/*
 * Gives the tools one way to read their arguments and report misuse. readCommandLine lets CLI11
 * fill the caller's variables, then either answers with an exit status or returns nothing so that
 * the tool goes on.
 */
#include "tools/command_line.hpp"

#include <CLI/CLI.hpp>

#include "common/command_line.hpp"
#include "tools/diagnostics.hpp"

namespace tools {

std::string usageError(std::string_view program, const std::string& text) {
    return diagnosticLine(program, Kind::error, text) + "\nRun '" + std::string(program) + " --help' for the options.\n";
}

CLI::Option* asList(CLI::Option* option, const std::string& form) {
    return option->delimiter(',')->allow_extra_args(false)->option_text(form);
}

std::optional<int> readCommandLine(CLI::App& app, std::string_view program, const std::vector<std::string>& arguments,
                                   std::ostream& out, std::ostream& err) {
    // The flag added to the app refers to this local, so the app must not be parsed again
    // afterwards.
    bool version = false;
    app.add_flag("--version", version, "the version");
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    // CallForHelp is itself a ParseError, so its handler stands first; otherwise --help would end
    // as a usage error.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        // --version answers even beside a wrong or missing argument.
        if (!version) {
            err << usageError(program, error.what());
            return 2;
        }
    }
    if (version) {
        out << program << " " << common::suiteVersion << "\n";
        return 0;
    }
    return std::nullopt;
}

}  // namespace tools
