// The program kobu-results as a library entry: the arguments (without the
// program name), the console's output and error streams, the exit status.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace results {

// The name the program's messages begin with.
inline constexpr const char* programName = "kobu-results";

// Exit status 0 when done, 1 after a run-time error (an output that cannot
// be written, standard output among them; GDAL failing), 2 after a bad
// option or an input that cannot be used.  Messages for people go to `err`;
// the list of files written to `out`.
int runResults(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace results
