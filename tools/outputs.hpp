// The files a tool writes, as one set that replaces the last run's set whole
// or not at all:
//
// - every file is written under a temporary name beside its own (".partial."
//   and the file's name, in the same folder, so the system's rename moves it
//   into place in one step) and takes its name only when the run commits;
// - a lock (flock) on a file such as OUT.lock beside the output folder is
//   held from the start of the run to its end, so that a second run on the
//   same outputs says they are in use instead of mixing its files with
//   those of the first;
// - in a folder the tool owns, a manifest (.manifest) lists the files of the
//   run that wrote it: a run that commits removes those its predecessor wrote
//   and it does not write again, so no file of an earlier run stands beside
//   the new ones unannounced;
// - a run that fails, or is killed, before it commits leaves every earlier
//   file as it was; its temporary files are removed as it fails, or by a
//   signal that ends it (SIGINT, SIGTERM, SIGHUP, when the tool's main asks
//   for that), and what SIGKILL leaves by the next run, which holds the
//   lock and so knows them to be stale.
//
// A name in the folder that is a symbolic link is replaced by the new file,
// never followed, and a subfolder that is a link is refused: nothing outside
// the outputs is ever written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// Why the outputs cannot be written.  `inUse`: another run holds the lock;
// `unusable`: their place is something the tool refuses to write into (a
// file where the folder should be, a symbolic link); both the user's to
// mend (status 2).  `failed`: the system refused to make or write a file
// (status 1).
class OutputError : public std::runtime_error {
public:
    enum class Kind { inUse, unusable, failed };
    OutputError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

class Outputs {
public:
    // Takes the lock of `lockFile` (made when missing), or throws
    // OutputError::inUse naming it.
    explicit Outputs(std::filesystem::path lockFile);
    ~Outputs();
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;

    // A folder whose files are all the tool's: made when missing (a file or a
    // link in its place is OutputError::unusable); the temporary files a
    // killed run left in it are removed now; at commit the files its last run
    // wrote and this one does not are removed, and its manifest rewritten.
    void ownFolder(const std::filesystem::path& folder);

    // Where to write the output `file`: a new temporary file beside it, its
    // folder made when missing.  The file takes its name at commit.
    std::filesystem::path temporaryFor(const std::filesystem::path& file);
    // Writes `bytes` as the output `file`.
    void write(const std::filesystem::path& file, std::string_view bytes);

    // Gives every output its name, removes the stale files of the owned
    // folders and writes their manifests.  Throws OutputError::failed when a
    // file cannot take its name.
    void commit();

    // The outputs of this run, in the order they were begun.
    const std::vector<std::filesystem::path>& files() const { return files_; }

private:
    struct Folder {
        std::filesystem::path path;
        std::vector<std::filesystem::path> earlier;  // from its manifest, relative
    };

    int lock_ = -1;
    std::filesystem::path lockFile_;
    std::vector<Folder> folders_;
    std::vector<std::filesystem::path> files_;
    std::vector<std::filesystem::path> temporaries_;
    // Each temporary's mark among the files a signal that ends the tool
    // removes (common/signal_cleanup.hpp).
    std::vector<std::optional<std::size_t>> marks_;
    bool committed_ = false;
};

// The manifest of an owned folder.
inline constexpr std::string_view manifestName = ".manifest";

}  // namespace tools
