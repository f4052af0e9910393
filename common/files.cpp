#include "common/files.hpp"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "common/errors.hpp"

namespace common {

namespace {

constexpr std::size_t maxTypedName = 80;
constexpr std::size_t streamBufferBytes = 1 << 16;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

struct FileSet::OpenFile {
    std::string name;
    bool forReading = false;
    bool unformatted = false;
    std::vector<char> buffer;
    std::fstream stream;
    std::unique_ptr<TextInput> textIn;
    std::unique_ptr<TextOutput> textOut;
    std::unique_ptr<UnformattedInput> binaryIn;
    std::unique_ptr<UnformattedOutput> binaryOut;
};

FileSet::FileSet(std::vector<std::string> arguments, Listing& console, std::istream& consoleInput)
    : arguments_(std::move(arguments)), console_(console), consoleInput_(consoleInput) {}

FileSet::~FileSet() = default;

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
    file->name = nameFor(unit);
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
        // A file read first must exist: opening a mistyped name would give an
        // empty, successful run.
        std::error_code error;
        if (!std::filesystem::exists(file->name, error))
            throw RuntimeError(unit, "file " + file->name + " does not exist");
        if (std::filesystem::is_directory(file->name, error))
            throw RuntimeError(unit, "file " + file->name + " is a directory");
        file->stream.open(file->name, std::ios::in | std::ios::binary);
    } else {
        // Writing a file that this run already uses would destroy it (an
        // input given again as the name of an output, say).
        std::error_code error;
        if (std::filesystem::exists(file->name, error))
            for (const auto& [other, open] : files_)
                if (std::filesystem::equivalent(file->name, open->name, error))
                    throw RuntimeError(unit, "file " + file->name + " is already in use as unit " +
                                                 std::to_string(other) + " and cannot also be written");
        file->stream.open(file->name, std::ios::out | std::ios::trunc | std::ios::binary);
    }
    if (!file->stream.is_open()) throw RuntimeError(unit, "cannot open file " + file->name);
    if (forReading && unformatted) file->binaryIn = std::make_unique<UnformattedInput>(file->stream, unit);
    if (forReading && !unformatted) {
        file->textIn = std::make_unique<TextInput>(file->stream, unit, file->name);
        std::error_code error;
        const auto size = std::filesystem::file_size(file->name, error);
        if (!error) file->textIn->setFileSize(size);
    }
    if (!forReading && unformatted) file->binaryOut = std::make_unique<UnformattedOutput>(file->stream, unit);
    if (!forReading && !unformatted) file->textOut = std::make_unique<TextOutput>(file->stream, unit);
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

std::vector<FileUse> FileSet::uses() const {
    std::vector<FileUse> result = bound_;
    for (FileUse& use : result) {
        auto found = files_.find(use.unit);
        if (found != files_.end()) use.records = recordsOf(*found->second);
    }
    return result;
}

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
            file->stream.close();
            if (!file->forReading && file->stream.fail()) throw RuntimeError(unit, "write error");
        } catch (const RuntimeError& error) {
            if (!failure) failure = error;
        }
    }
    files_.clear();
    if (failure) throw *failure;
}

}  // namespace common
