// The frame of a program run: console streams, the listing, the input deck,
// the numbered files, and the two ways of ending.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "common/errors.hpp"
#include "common/files.hpp"
#include "common/listing.hpp"
#include "common/text_io.hpp"

namespace records {

struct ProgramIo {
    std::istream& deck;     // file 5
    std::ostream& listing;  // file 6, also the console output for prompts and the stop text
    std::istream& console;  // answers to file-name prompts
    std::vector<std::string> arguments;  // file names, in the order the files are first used
    // Where a run-time error is reported when the listing itself cannot be
    // written (the console's error stream); none in tests.
    std::ostream* errors = nullptr;
    // The error stream is a terminal (where a self-updating progress line
    // may be shown).
    bool errorsIsTerminal = false;
    // Threads a program may use: 0 for every hardware thread, 1 for one.
    int threads = 0;
};

class Program {
public:
    explicit Program(ProgramIo& io);

    TextInput& deck() { return deck_; }
    Listing& listing() { return listing_; }
    FileSet& files() { return files_; }
    // The streams and settings the program was started with.
    const ProgramIo& io() const { return io_; }

private:
    const ProgramIo& io_;
    Listing listing_;
    TextInput deck_;
    FileSet files_;
};

inline constexpr const char* stopText = "Stop - Program terminated.";

// Runs `body` and ends the program: after the program stop (a ProgramStop
// thrown by the body, or the body's return) every file is closed, the
// pending line ended and the stop text written, status 0; after a run-time
// error the files are closed and its message written instead, status 1.
int runProgram(ProgramIo& io, const std::function<void(Program&)>& body);

}  // namespace records
