// Binding of numbered files to real files.  Files 5 (the input deck) and 6
// (the listing) are the console; every other file is opened when the
// program first uses it, under the next command-line argument not yet used,
// or under a name typed on the console when the arguments have run out.
//
// A file written that is a regular file, or that does not exist yet, is
// written under a temporary name beside it and takes its own name when the
// files are closed, at every end of the program that closes them (a normal
// end, a fatal input error, a run-time error).  Until then the file of that
// name, left by an earlier run, stays whole: a run killed part way does not
// destroy it.  Devices, FIFOs and the like are written in place.
#pragma once

#include <fstream>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/diagnostics.hpp"
#include "common/listing.hpp"
#include "common/text_io.hpp"
#include "common/unformatted.hpp"

namespace common {

// A file a run has bound to a name, and the records it read or wrote.
struct FileUse {
    int unit = 0;
    std::string name;
    bool written = false;
    long records = 0;
};

class FileSet {
public:
    FileSet(std::vector<std::string> arguments, Listing& console, std::istream& consoleInput);
    ~FileSet();

    // The file-name prompt reads its answer as a line of `deck` when the
    // console input is the input deck (so that the deck's record numbers
    // count it), and warns through `diagnostics` when the console is not a
    // terminal: a name then comes from whatever line is next.
    void promptThrough(TextInput* deck, Diagnostics* diagnostics, bool consoleIsTerminal) {
        promptDeck_ = deck;
        diagnostics_ = diagnostics;
        consoleIsTerminal_ = consoleIsTerminal;
    }

    // File `unit`, when it is written, goes into `stream`, in place: it takes
    // no name from the arguments or the console, and closing it completes
    // its records (the end byte of an unformatted file) and leaves the
    // stream to its owner.  It is named "<unit N>" in messages.  For a
    // program run inside another that takes the records from the stream.
    void writeInto(int unit, std::ostream& stream) { streams_[unit] = &stream; }

    TextInput& textInput(int unit);
    TextOutput& textOutput(int unit);
    UnformattedInput& unformattedInput(int unit);
    UnformattedOutput& unformattedOutput(int unit);

    bool isOpen(int unit) const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return files_.count(unit) > 0;
    }
    // From now on, an unformatted file read that ends without its end byte
    // is a warning through the diagnostics, once a file.
    void warnOfUnmarkedEnds() { warnOfUnmarkedEnds_ = true; }

    // Back to the start of a file; nothing when the file was never opened.
    void rewind(int unit);
    // Closes every file, appending the end byte to unformatted files written,
    // and gives each file written under a temporary name its own.  Throws a
    // run-time error when a file cannot be completed.
    void closeAll();

    // The name file `unit` was bound to; empty when it never was.  Kept
    // after the file is closed.
    std::string nameOf(int unit) const;
    // Every file bound, in the order of first use, with its records so far.
    std::vector<FileUse> uses() const;

private:
    struct OpenFile;
    OpenFile& open(int unit, bool forReading, bool unformatted);
    std::string nameFor(int unit);
    static long recordsOf(const OpenFile& file);

    std::vector<std::string> arguments_;
    std::size_t nextArgument_ = 0;
    Listing& console_;
    std::istream& consoleInput_;
    TextInput* promptDeck_ = nullptr;
    Diagnostics* diagnostics_ = nullptr;
    bool consoleIsTerminal_ = false;
    bool warnOfUnmarkedEnds_ = false;
    std::map<int, std::ostream*> streams_;
    std::map<int, std::unique_ptr<OpenFile>> files_;
    // One stage of a program may open a file while another reads one it
    // opened before (the model's parallel hourly loop): the table of open
    // files is changed and looked up under this lock.
    mutable std::mutex mutex_;
    std::vector<FileUse> bound_;
};

}  // namespace common
