#include "model/threads.hpp"

#include <string_view>

namespace model {

namespace {

constexpr long maxThreads = 1024;

}  // namespace

ThreadSetting threadSetting(const char* value) {
    ThreadSetting setting;
    if (value == nullptr || *value == '\0') return setting;
    // Digits only, the first not 0, at most four: no blank, sign or leading
    // zero, which a script's arithmetic or a typing slip would leave.
    const std::string_view text(value);
    long threads = 0;
    bool digits = text.size() <= 4 && text.front() != '0';
    for (const char c : text) {
        digits = digits && c >= '0' && c <= '9';
        if (digits) threads = threads * 10 + (c - '0');
    }
    if (!digits || threads > maxThreads) {
        setting.warning = std::string("KOBU_THREADS=") + value + " is not a number of threads from 1 to " +
                          std::to_string(maxThreads) + "; every hardware thread is used";
        return setting;
    }
    setting.threads = static_cast<int>(threads);
    return setting;
}

}  // namespace model
