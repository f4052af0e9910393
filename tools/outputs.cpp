/*
 * Puts a run's output files in place together at its end, under a lock that keeps other runs out.
 * The constructor takes the lock, ownFolder clears leftovers and reads the list of the earlier
 * run's files, and temporaryFor and write fill hidden files beside the final names. Then commit
 * renames them, deletes earlier files not written again and stores the new list; without it the
 * destructor removes the temporaries. files_, temporaries_ and marks_ run in parallel, one index
 * for one output.
 */
#include "tools/outputs.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

#include "common/signal_cleanup.hpp"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Doubles as the mark of a leftover: ownFolder deletes whatever in its folder has a name that
// begins so.
constexpr std::string_view partialPrefix = ".partial.";

std::string reason(int error) { return std::strerror(error); }

fs::path temporaryName(const fs::path& file) {
    return file.parent_path() / (std::string(partialPrefix) + file.filename().string());
}

// `file` relative to `folder` when it lies inside it.
std::optional<fs::path> inside(const fs::path& folder, const fs::path& file) {
    // Compares the paths as text, without asking the disk, so links are not resolved. For the
    // folder out, out/maps/a.png gives maps/a.png, while out/../b gives ../b and so nothing.
    const fs::path relative = file.lexically_normal().lexically_relative(folder.lexically_normal());
    if (relative.empty() || relative == "." || *relative.begin() == ".." || relative.is_absolute())
        return std::nullopt;
    return relative;
}

bool isLink(const fs::path& path) {
    std::error_code error;
    // symlink_status looks at the link itself, so one whose target is missing is still found.
    return fs::is_symlink(fs::symlink_status(path, error));
}

}  // namespace

Outputs::Outputs(fs::path lockFile) : lockFile_(std::move(lockFile)) {
    std::error_code error;
    // A failure here is left for the open below to report.
    if (!lockFile_.parent_path().empty()) fs::create_directories(lockFile_.parent_path(), error);
    // The file's existence means nothing; the flock on it is the lock, and the system drops that
    // when the process ends, however it ends. O_CLOEXEC keeps a program started from here from
    // holding it on.
    lock_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (lock_ < 0) {
        const int why = errno;
        if (why == ELOOP)
            throw OutputError(OutputError::Kind::unusable,
                              "cannot take the lock " + lockFile_.string() + " (it is a symbolic link)");
        throw OutputError(OutputError::Kind::failed, "cannot take the lock " + lockFile_.string() + " (" + reason(why) + ")");
    }
    if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before close can change it. The descriptor is closed here because the
        // destructor does not run when a constructor throws.
        const int why = errno;
        ::close(lock_);
        lock_ = -1;
        if (why == EWOULDBLOCK)
            throw OutputError(OutputError::Kind::inUse,
                              "the outputs are in use by another run (it holds " + lockFile_.string() + ")");
        throw OutputError(OutputError::Kind::failed, "cannot take the lock " + lockFile_.string() + " (" +
                                                         reason(why) + ")");
    }
}

Outputs::~Outputs() {
    if (!committed_) {
        std::error_code error;
        // After a commit that failed midway, the temporaries already renamed are simply no longer
        // there to remove.
        for (const fs::path& temporary : temporaries_) fs::remove(temporary, error);
    }
    for (const auto& mark : marks_) common::unmarkForRemovalOnSignal(mark);
    // Closing releases the lock, and comes last so that no other run starts while temporaries are
    // still being removed.
    if (lock_ >= 0) ::close(lock_);
}

void Outputs::ownFolder(const fs::path& folder) {
    std::error_code error;
    // exists follows links, so a dangling one counts as absent and is caught by the check inside.
    if (!fs::exists(folder, error)) {
        if (isLink(folder))
            throw OutputError(OutputError::Kind::unusable, folder.string() + " is a symbolic link that leads nowhere");
        fs::create_directories(folder, error);
        if (error)
            throw OutputError(OutputError::Kind::failed, "cannot make the folder " + folder.string() + " (" +
                                                             error.message() + ")");
    } else if (!fs::is_directory(folder, error)) {
        throw OutputError(OutputError::Kind::unusable, folder.string() + " is not a folder");
    }
    // What a killed run left: no other run can be writing, as the lock is
    // this one's.
    std::vector<fs::path> stale;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->path().filename().string().rfind(partialPrefix, 0) == 0) stale.push_back(it->path());
    // Removed only after the walk, as deleting entries during it could disturb the iterator.
    for (const fs::path& path : stale) fs::remove(path, error);

    Folder owned{folder, {}};
    // A folder without a manifest reads as an empty list, so commit deletes nothing there.
    std::ifstream manifest(folder / manifestName);
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty() || line.front() == '#') continue;
        // commit deletes what is listed, so entries that lead out of the folder are dropped.
        // Normalizing first exposes them: a/../../b becomes ../b.
        const fs::path relative = fs::path(line).lexically_normal();
        if (relative.is_absolute() || relative.empty() || *relative.begin() == "..") continue;
        owned.earlier.push_back(relative);
    }
    folders_.push_back(std::move(owned));
}

fs::path Outputs::temporaryFor(const fs::path& file) {
    const auto known = std::find(files_.begin(), files_.end(), file);
    // Asking again for the same path gives the same temporary, with nothing removed or registered
    // twice.
    if (known != files_.end()) return temporaries_[static_cast<std::size_t>(known - files_.begin())];
    // Into an owned folder only through folders of its own.
    for (const Folder& folder : folders_) {
        const auto relative = inside(folder.path, file);
        if (!relative) continue;
        fs::path at = folder.path;
        // Stops before the last part, the file's own name: a link there is replaced by the rename,
        // not followed. Only folders passed to ownFolder before this call are checked.
        for (auto part = relative->begin(); std::next(part) != relative->end(); ++part) {
            at /= *part;
            if (isLink(at))
                throw OutputError(OutputError::Kind::unusable,
                                  at.string() + " is a symbolic link: outputs are written only into folders of their own");
        }
    }
    std::error_code error;
    if (!file.parent_path().empty()) {
        fs::create_directories(file.parent_path(), error);
        if (error)
            throw OutputError(OutputError::Kind::failed, "cannot make the folder " + file.parent_path().string() +
                                                             " (" + error.message() + ")");
    }
    const fs::path temporary = temporaryName(file);
    fs::remove(temporary, error);  // a stale one, or a link planted there
    files_.push_back(file);
    temporaries_.push_back(temporary);
    marks_.push_back(common::markForRemovalOnSignal(temporary));
    return temporary;
}

void Outputs::write(const fs::path& file, std::string_view bytes) {
    const fs::path temporary = temporaryFor(file);
    // O_EXCL insists on a new file, so a second write of the same output fails: temporaryFor then
    // returns the known name without clearing it.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        throw OutputError(OutputError::Kind::failed, "cannot write " + file.string() + " (" + reason(errno) + ")");
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            const int why = n < 0 ? errno : ENOSPC;
            ::close(fd);
            throw OutputError(OutputError::Kind::failed, "cannot write " + file.string() + " (" + reason(why) + ")");
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0)
        throw OutputError(OutputError::Kind::failed, "cannot write " + file.string() + " (" + reason(errno) + ")");
}

void Outputs::commit() {
    std::error_code error;
    for (std::size_t k = 0; k < files_.size(); ++k) {
        // Each rename replaces an older file in one step, but the set is not atomic: if the third
        // fails, the first two keep their new names and the destructor removes the rest.
        fs::rename(temporaries_[k], files_[k], error);
        if (error)
            throw OutputError(OutputError::Kind::failed,
                              "cannot give " + files_[k].string() + " its name (" + error.message() + ")");
        common::unmarkForRemovalOnSignal(marks_[k]);
        marks_[k].reset();
    }
    // Set only once every rename has succeeded, and before the old files are touched.
    committed_ = true;
    for (const Folder& folder : folders_) {
        std::vector<fs::path> written;
        for (const fs::path& file : files_)
            if (auto relative = inside(folder.path, file)) written.push_back(*relative);
        for (const fs::path& earlier : folder.earlier) {
            if (std::find(written.begin(), written.end(), earlier) != written.end()) continue;
            const fs::path path = folder.path / earlier;
            const fs::file_status status = fs::symlink_status(path, error);
            // A folder now standing under an earlier file's name is left alone.
            if (fs::is_directory(status)) continue;
            // For maps/day/a.png the loop below tries maps/day, then maps, and ends at the owned
            // folder, for which inside gives nothing.
            fs::remove(path, error);
            // Folders the earlier run made and left empty go with it.
            for (fs::path parent = path.parent_path(); inside(folder.path, parent); parent = parent.parent_path())
                if (!fs::remove(parent, error)) break;  // not empty
        }
        std::string manifest = "# The files of the last run that wrote this folder, removed by the next unless it "
                               "writes them again.\n";
        for (const fs::path& relative : written) manifest += relative.generic_string() + "\n";
        const fs::path file = folder.path / manifestName;
        const fs::path temporary = temporaryName(file);
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << manifest;
            if (!out.flush())
                throw OutputError(OutputError::Kind::failed, "cannot write " + file.string());
        }
        // The old list stays in place until this rename, so a run stopped during the deletions
        // still leaves the next one the names to remove.
        fs::rename(temporary, file, error);
        if (error)
            throw OutputError(OutputError::Kind::failed, "cannot write " + file.string() + " (" + error.message() + ")");
    }
}

}  // namespace tools
