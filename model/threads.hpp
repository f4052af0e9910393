// The number of threads of a model run, from the KOBU_THREADS environment
// variable (every argument of the model is a file name).
#pragma once

#include <string>

namespace model {

struct ThreadSetting {
    int threads = 0;      // 0: every hardware thread
    std::string warning;  // why the value was not taken, when it was not
};

// `value` is the variable's text, or null when it is not set.  A whole number
// from 1 to 1024 is taken; no value or an empty one means every hardware
// thread, as does anything else, with a warning.
ThreadSetting threadSetting(const char* value);

}  // namespace model
