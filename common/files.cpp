#include "common/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "common/errors.hpp"
#include "common/text.hpp"
#include "common/input_error.hpp"
#include "common/signal_cleanup.hpp"

namespace common {

namespace {

// A longer typed line is cut to this many bytes before it is trimmed, so leading blanks count
// towards the limit. Names given as arguments are not cut.
constexpr std::size_t maxTypedName = 80;
constexpr std::size_t streamBufferBytes = 1 << 16;

namespace fs = std::filesystem;

// The file `name` leads to: through symbolic links, also one that leads to
// no file yet, which writing then creates.
fs::path fileBehind(const std::string& name) {
    fs::path path(name);
    std::error_code error;
    for (int link = 0; link < 40 && fs::is_symlink(path, error); ++link) {
        const fs::path to = fs::read_symlink(path, error);
        if (error) break;
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved;
}

// Where a file to be written under `name` is written: the path of a new,
// empty temporary file beside the file the name leads to (through any
// symbolic links), or nothing when it is to be written in place: a device,
// a FIFO or anything else that is not a regular file, or a folder where no
// file can be made.  The temporary file takes the permissions of the file it
// will replace, or those a new file gets.
std::optional<fs::path> temporaryFor(const fs::path& target) {
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return std::nullopt;
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path temporary =
            target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                                    std::to_string(serial.fetch_add(1)));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        if (exists) {
            // The owner is kept where the system allows it (root), the
            // permissions always.
            [[maybe_unused]] const int owner = ::fchown(fd, existing.st_uid, existing.st_gid);
            [[maybe_unused]] const int mode = ::fchmod(fd, existing.st_mode & 07777);
        }
        ::close(fd);
        return temporary;
    }
    return std::nullopt;
}

}  // namespace

struct FileSet::OpenFile {
    std::string name;
    // The caller's stream the file is written into (writeInto); null for a
    // named file.
    std::ostream* given = nullptr;
    // Written under this name until the file is closed; empty when written
    // in place.
    fs::path temporary;
    // Its mark among the files a signal removes.
    std::optional<std::size_t> pending;
    fs::path target;
    bool forReading = false;
    bool unformatted = false;
    std::vector<char> buffer;
    std::fstream stream;
    std::unique_ptr<TextInput> textIn;
    std::unique_ptr<TextOutput> textOut;
    std::unique_ptr<UnformattedInput> binaryIn;
    std::unique_ptr<UnformattedOutput> binaryOut;
};

namespace {

// True when `name` is the file `open` reads or writes, also where that file
// is being written under a temporary name and does not exist yet.
bool sameFile(const std::string& name, const std::string& openName, const fs::path& openTarget) {
    std::error_code error;
    if (fs::equivalent(name, openName, error)) return true;
    return !openTarget.empty() && fileBehind(name) == openTarget;
}

}  // namespace

FileSet::FileSet(std::vector<std::string> arguments, Listing& console, std::istream& consoleInput)
    : arguments_(std::move(arguments)), console_(console), consoleInput_(consoleInput) {}

FileSet::~FileSet() {
    // Files never closed (closeAll was not reached) leave the earlier files
    // of their names as they were.
    for (auto& [unit, file] : files_) {
        if (file->temporary.empty()) continue;
        file->stream.close();
        std::error_code error;
        fs::remove(file->temporary, error);
        unmarkForRemovalOnSignal(file->pending);
    }
}

// A blank argument is used up as well: with arguments "" and "b.dat", the first file is asked for
// at the console and the second gets b.dat.
std::string FileSet::nameFor(int unit) {
    if (nextArgument_ < arguments_.size()) {
        std::string name = trimmed(arguments_[nextArgument_++]);
        if (!name.empty()) return name;
    }
    console_.writeConsoleText("File name missing or blank - please enter file name\r\nUNIT " +
                              std::to_string(unit) + "? ");
    console_.flush();
    std::string line;
    if (promptDeck_ != nullptr) {
        std::optional<std::string> taken = promptDeck_->takeLine();
        if (!taken) throw RuntimeError(unit, "no file name given");
        line = std::move(*taken);
    } else {
        if (!std::getline(consoleInput_, line)) throw RuntimeError(unit, "no file name given");
        // getline removes only the LF, so a line ended by CR LF still carries its CR.
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    const std::string typed = line;
    if (line.size() > maxTypedName) line.resize(maxTypedName);
    std::string name = trimmed(line);
    if (name.empty()) throw RuntimeError(unit, "no file name given");
    if (diagnostics_ != nullptr && !consoleIsTerminal_) {
        // In a batch run the answer is the next line of the input, which is
        // almost never a file name.
        InputError at;
        at.unit = promptDeck_ != nullptr ? promptDeck_->unit() : 0;
        if (promptDeck_ != nullptr) {
            at.line = promptDeck_->recordNumber();
            at.card = typed;
            // A blank name has been refused above, so a character is found. For "  data.txt"
            // `first` is 2, which gives column 3 and width 8.
            const std::size_t first = line.find_first_not_of(" \t");
            at.field = InputField{static_cast<int>(first) + 1, static_cast<int>(name.size()), ""};
        }
        at.message = "the name of file " + std::to_string(unit) + " was taken from standard input, which is not a " +
                     "terminal: \"" + name + "\"";
        diagnostics_->warning(at);
    }
    return name;
}

FileSet::OpenFile& FileSet::open(int unit, bool forReading, bool unformatted) {
    const std::lock_guard<std::mutex> lock(mutex_);
    auto found = files_.find(unit);
    if (found != files_.end()) {
        OpenFile& file = *found->second;
        if (file.forReading != forReading || file.unformatted != unformatted)
            throw std::logic_error("unit " + std::to_string(unit) + " used in two ways");
        return file;
    }
    auto file = std::make_unique<OpenFile>();
    const auto given = streams_.find(unit);
    if (!forReading && given != streams_.end()) {
        file->name = "<unit " + std::to_string(unit) + ">";
        file->given = given->second;
    } else {
        file->name = nameFor(unit);
    }
    file->forReading = forReading;
    file->unformatted = unformatted;
    if (forReading && unformatted) {
        // The unformatted reader keeps a buffer of its own.
        file->stream.rdbuf()->pubsetbuf(nullptr, 0);
    } else {
        file->buffer.resize(streamBufferBytes);
        file->stream.rdbuf()->pubsetbuf(file->buffer.data(), static_cast<std::streamsize>(file->buffer.size()));
    }
    if (forReading) {
        // A file this run writes is not there to be read before the run ends.
        for (const auto& [other, open] : files_)
            if (!open->forReading && sameFile(file->name, open->name, open->target))
                throw RuntimeError(unit, "file " + file->name + " is being written as unit " +
                                             std::to_string(other) + " and cannot also be read");
        // A file read first must exist: opening a mistyped name would give an
        // empty, successful run.
        std::error_code error;
        if (!std::filesystem::exists(file->name, error))
            throw RuntimeError(unit, "file " + file->name + " does not exist");
        if (std::filesystem::is_directory(file->name, error))
            throw RuntimeError(unit, "file " + file->name + " is a directory");
        file->stream.open(file->name, std::ios::in | std::ios::binary);
    } else if (file->given == nullptr) {
        // Writing a file that this run already uses would destroy it (an
        // input given again as the name of an output, say).
        std::error_code error;
        for (const auto& [other, open] : files_)
            if (sameFile(file->name, open->name, open->target))
                throw RuntimeError(unit, "file " + file->name + " is already in use as unit " +
                                             std::to_string(other) + " and cannot also be written");
        const fs::path target = fileBehind(file->name);
        if (auto temporary = temporaryFor(target)) {
            file->temporary = *temporary;
            file->pending = markForRemovalOnSignal(file->temporary);
            file->target = target;
            file->stream.open(file->temporary, std::ios::out | std::ios::trunc | std::ios::binary);
        } else {
            file->stream.open(file->name, std::ios::out | std::ios::trunc | std::ios::binary);
        }
    }
    if (file->given == nullptr && !file->stream.is_open())
        throw RuntimeError(unit, "cannot open file " + file->name);
    std::ostream& out = file->given != nullptr ? *file->given : file->stream;
    if (forReading && unformatted) {
        file->binaryIn = std::make_unique<UnformattedInput>(file->stream, unit);
        if (warnOfUnmarkedEnds_ && diagnostics_ != nullptr)
            file->binaryIn->onEndWithoutMark([this, unit, name = file->name] {
                InputError at = atFile(unit, name);
                at.message = "the file ends without its end mark (the byte 130): the run that wrote it may have "
                             "been cut short, and its last records may be missing";
                diagnostics_->warning(at);
            });
    }
    if (forReading && !unformatted) {
        file->textIn = std::make_unique<TextInput>(file->stream, unit, file->name);
        std::error_code error;
        const auto size = std::filesystem::file_size(file->name, error);
        if (!error) file->textIn->setFileSize(size);
    }
    if (!forReading && unformatted) file->binaryOut = std::make_unique<UnformattedOutput>(out, unit);
    if (!forReading && !unformatted) file->textOut = std::make_unique<TextOutput>(out, unit);
    OpenFile& result = *file;
    bound_.push_back({unit, file->name, !forReading, 0});
    files_.emplace(unit, std::move(file));
    return result;
}

long FileSet::recordsOf(const OpenFile& file) {
    if (file.textIn) return file.textIn->recordsTaken();
    if (file.textOut) return file.textOut->recordsWritten();
    if (file.binaryIn) return file.binaryIn->recordsRead();
    if (file.binaryOut) return file.binaryOut->recordsWritten();
    return 0;
}

std::string FileSet::nameOf(int unit) const {
    for (const FileUse& use : bound_)
        if (use.unit == unit) return use.name;
    return {};
}

// Open files give their current counts; closed ones keep what closeAll stored. It takes no lock
// because closeAll calls it while holding mutex_, which cannot be locked twice by one thread.
std::vector<FileUse> FileSet::uses() const {
    std::vector<FileUse> result = bound_;
    for (FileUse& use : result) {
        auto found = files_.find(use.unit);
        if (found != files_.end()) use.records = recordsOf(*found->second);
    }
    return result;
}

// The two flags are forReading and unformatted. They decide which pointer open() has set, so each
// accessor must dereference the one that matches its flags.
TextInput& FileSet::textInput(int unit) { return *open(unit, true, false).textIn; }
TextOutput& FileSet::textOutput(int unit) { return *open(unit, false, false).textOut; }
UnformattedInput& FileSet::unformattedInput(int unit) { return *open(unit, true, true).binaryIn; }
UnformattedOutput& FileSet::unformattedOutput(int unit) { return *open(unit, false, true).binaryOut; }

void FileSet::rewind(int unit) {
    const std::lock_guard<std::mutex> lock(mutex_);
    auto found = files_.find(unit);
    if (found == files_.end()) return;
    OpenFile& file = *found->second;
    if (file.binaryIn) file.binaryIn->rewind();
    else if (file.textIn) file.textIn->rewind();
    else throw std::logic_error("rewinding an output file");
}

void FileSet::closeAll() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Every file is closed; the first that cannot be completed is reported.
    std::optional<RuntimeError> failure;
    bound_ = uses();
    for (auto& [unit, file] : files_) {
        try {
            if (file->binaryOut) file->binaryOut->close();
            if (file->textOut) file->textOut->flush();
            // The caller's stream stays open (a write error was found above).
            if (file->given != nullptr) continue;
            file->stream.close();
            const bool writeFailed = !file->forReading && file->stream.fail();
            // Complete or not, the file takes its name, as a file written in
            // place would hold what was written.
            if (!file->temporary.empty()) {
                std::error_code error;
                fs::rename(file->temporary, file->target, error);
                if (error) {
                    const std::string why = error.message();
                    fs::remove(file->temporary, error);
                    unmarkForRemovalOnSignal(file->pending);
                    throw RuntimeError(unit, "cannot write file " + file->name + " (" + why + ")");
                }
                unmarkForRemovalOnSignal(file->pending);
                file->temporary.clear();
            }
            if (writeFailed) throw RuntimeError(unit, "write error");
        } catch (const RuntimeError& error) {
            if (!failure) failure = error;
        }
    }
    files_.clear();
    if (failure) throw *failure;
}

}  // namespace common
