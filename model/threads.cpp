/*
 * Turns the text of the thread setting into a count, or into the default of 0, with a warning if
 * the text was unusable.
 */
#include "model/threads.hpp"

#include <cstdlib>

namespace model {

namespace {

constexpr long maxThreads = 1024;

}  // namespace

ThreadSetting threadSetting(const char* value) {
    ThreadSetting setting;
    if (value == nullptr || *value == '\0') return setting;
    char* end = nullptr;
    const long threads = std::strtol(value, &end, 10);
    // Rejects trailing text such as "8x" and text without digits; a number too large for long
    // comes back as LONG_MAX or LONG_MIN and fails the range test.
    if (*end != '\0' || end == value || threads < 1 || threads > maxThreads) {
        setting.warning = std::string("KOBU_THREADS=") + value + " is not a number of threads from 1 to " +
                          std::to_string(maxThreads) + "; every hardware thread is used";
        return setting;
    }
    setting.threads = static_cast<int>(threads);
    return setting;
}

}  // namespace model
