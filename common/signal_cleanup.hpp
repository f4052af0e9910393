// The files a program is writing under temporary names, removed when a
// signal ends it: SIGINT, SIGTERM and SIGHUP (Ctrl-C, a cancelled job, a
// closed terminal) then leave the earlier files of their names and nothing
// of the run beside them, and the program still ends by the signal, as it
// would have without the handler.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

namespace common {

// Installs the handler for the three signals; one the program was started
// to ignore (as under nohup) stays ignored.  For the programs' `main`: a
// library run inside another program leaves that program's signals alone.
void removeTemporaryFilesOnSignal();

// `path` is being written and is to go when a signal ends the program: its
// mark, or none when the marks are used up (such a file stays behind).
std::optional<std::size_t> markForRemovalOnSignal(const std::filesystem::path& path);
// The file has taken its name or has been removed.
void unmarkForRemovalOnSignal(std::optional<std::size_t> mark);

}  // namespace common
