#include "common/signal_cleanup.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>

namespace common {

namespace {

// The handler may run at any moment on any thread: it takes no lock and
// reads no memory that changes under it.  Each path has a mark of its own,
// never used again, and is live from when its text is complete until it is
// unmarked; the texts stay allocated (and reachable) for the life of the
// program.
class Marks {
public:
    static constexpr std::size_t count = 4096;

    std::optional<std::size_t> add(const std::filesystem::path& path) {
        const std::size_t mark = next_.fetch_add(1);
        if (mark >= count) return std::nullopt;
        const std::string& text = path.native();
        texts_[mark] = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(texts_[mark].get(), text.c_str(), text.size() + 1);
        live_[mark].store(true, std::memory_order_release);
        return mark;
    }
    void remove(std::size_t mark) { live_[mark].store(false, std::memory_order_release); }

    // Async-signal-safe.
    void unlinkLive() {
        const std::size_t used = std::min(next_.load(std::memory_order_acquire), count);
        for (std::size_t mark = 0; mark < used; ++mark)
            if (live_[mark].load(std::memory_order_acquire)) ::unlink(texts_[mark].get());
    }

private:
    std::atomic<std::size_t> next_{0};
    std::array<std::atomic<bool>, count> live_{};
    std::array<std::unique_ptr<char[]>, count> texts_{};
};

Marks& marks() {
    // Never destroyed: a signal may come while static objects are being
    // destroyed at the program's end.
    static Marks* const all = new Marks;
    return *all;
}

extern "C" void removeMarkedAndEnd(int signal) {
    marks().unlinkLive();
    // The signal's own action again, and the signal, unblocked, once more:
    // it ends the program as it would have without the handler.  Only if
    // that fails does the program end by itself, with the shell's status for
    // the signal.
    struct sigaction own {};
    own.sa_handler = SIG_DFL;
    ::sigemptyset(&own.sa_mask);
    ::sigaction(signal, &own, nullptr);
    sigset_t just {};
    ::sigemptyset(&just);
    ::sigaddset(&just, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

}  // namespace

void removeTemporaryFilesOnSignal() {
    marks();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction handler {};
        handler.sa_handler = removeMarkedAndEnd;
        ::sigemptyset(&handler.sa_mask);
        ::sigaction(signal, &handler, nullptr);
    }
}

std::optional<std::size_t> markForRemovalOnSignal(const std::filesystem::path& path) { return marks().add(path); }

void unmarkForRemovalOnSignal(std::optional<std::size_t> mark) {
    if (mark) marks().remove(*mark);
}

}  // namespace common
