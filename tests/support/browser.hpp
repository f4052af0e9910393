// Headless Chromium for the tests of the tools' pages: where it is, a run
// of it on a page, and how its --dump-dom writes what the page's DOM holds.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/run_program.hpp"

namespace testing_support {

// KOBU_CHROMIUM when it names a program, else chromium (Debian package
// chromium) or another Chrome on PATH; empty when there is none.
inline std::string findChromium() {
    if (const char* named = std::getenv("KOBU_CHROMIUM"); named && *named) return access(named, X_OK) == 0 ? named : "";
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        for (const char* name : {"chromium", "chromium-browser", "google-chrome", "google-chrome-stable"}) {
            const std::filesystem::path candidate = std::filesystem::path(dir) / name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
    }
    return "";
}

inline std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs `chromium` headless with `options` on the page `file`; its profile,
// standard output and standard error go to `dir` as profile-NAME,
// NAME.out and NAME.err.  Returns the shell's status.
inline int runChromium(const std::string& chromium, const std::string& options, const std::string& file,
                       const TempDir& dir, const std::string& name) {
    std::string command = std::filesystem::exists("/usr/bin/timeout") ? "/usr/bin/timeout 180 " : "";
    command += shellQuoted(chromium) +
               " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
               " --disable-component-update --disable-sync --hide-scrollbars --user-data-dir=" +
               shellQuoted(dir.file("profile-" + name));
    if (geteuid() == 0) command += " --no-sandbox";
    command += " " + options + " " + shellQuoted("file://" + file) + " > " + shellQuoted(dir.file(name + ".out")) +
               " 2> " + shellQuoted(dir.file(name + ".err"));
    return std::system(command.c_str());
}

// A page as headless Chromium loads it: the shell's status, the DOM as
// --dump-dom writes it, what Chromium logged, and the lines of the log that
// the page's console wrote (a resource its policy blocked, a fault of the
// page).
struct LoadedPage {
    int status = 0;
    std::string dom;
    std::string log;
    std::vector<std::string> console;
};

inline LoadedPage loadPage(const std::string& chromium, const std::string& file, const TempDir& dir) {
    LoadedPage page;
    page.status = runChromium(chromium, "--enable-logging=stderr --v=0 --dump-dom", file, dir, "dom");
    page.dom = readFile(dir.file("dom.out"));
    page.log = readFile(dir.file("dom.err"));
    std::istringstream log(page.log);
    for (std::string line; std::getline(log, line);)
        if (line.find(":CONSOLE") != std::string::npos) page.console.push_back(line);
    return page;
}

// A DOM built from a page whose names were made of markup, on a page with
// no script and no <b> of its own: no such element came from them, and
// nothing of them was escaped twice.
inline void expectNoMarkupFromNames(const std::string& dom) {
    EXPECT_EQ(dom.find("<script"), std::string::npos);
    EXPECT_EQ(dom.find("<b>"), std::string::npos);
    for (const char* twice : {"&amp;lt;", "&amp;gt;", "&amp;quot;", "&amp;#39;"})
        EXPECT_EQ(dom.find(twice), std::string::npos) << twice;
}

// A text node holding `text`, as --dump-dom writes it: & < > as references.
inline std::string domText(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// An attribute's value `text`, as --dump-dom writes it between its quotes:
// & " < > as references.
inline std::string domAttribute(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '"' ? std::string("&quot;") : domText(std::string_view(&c, 1));
    return out;
}

}  // namespace testing_support
