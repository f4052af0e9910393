#include "model/thread_placement.hpp"

#include <algorithm>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

#include "model/handover.hpp"

namespace model {

namespace {

// Only the thread spreader sets masks; without oneTBB there is none.
#if defined(__linux__) && defined(KOBU_HAVE_TBB)
cpu_set_t maskOf(const std::vector<int>& processors) {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (const int p : processors) CPU_SET(static_cast<std::size_t>(p), &mask);
    return mask;
}
#endif

}  // namespace

int processorForSlot(const std::vector<int>& allowed, int current, int slot) {
    if (allowed.empty() || slot < 0) return -1;
    const auto here = std::find(allowed.begin(), allowed.end(), current);
    const std::size_t first = here == allowed.end() ? 0 : static_cast<std::size_t>(here - allowed.begin());
    return allowed[(first + static_cast<std::size_t>(slot)) % allowed.size()];
}

std::vector<int> allowedProcessors() {
    std::vector<int> allowed;
#ifdef __linux__
    // A machine of more processors than a cpu_set_t holds is left alone.
    cpu_set_t mask;
    if (sched_getaffinity(0, sizeof mask, &mask) != 0) return allowed;
    for (int p = 0; p < CPU_SETSIZE; ++p)
        if (CPU_ISSET(static_cast<std::size_t>(p), &mask)) allowed.push_back(p);
#endif
    return allowed;
}

#ifdef KOBU_HAVE_TBB

ThreadSpreader::ThreadSpreader(tbb::task_arena& arena) : tbb::task_scheduler_observer(arena) {
#ifdef __linux__
    allowed_ = allowedProcessors();
    current_ = sched_getcpu();
    // What the workers read of this, made before any of them joins.
    handedOver(this);
    if (allowed_.size() > 1) observe(true);
#endif
}

ThreadSpreader::~ThreadSpreader() {
    // No worker is in on_scheduler_entry once observing has stopped.
    observe(false);
    takenOver(this);
}

void ThreadSpreader::on_scheduler_entry(bool isWorker) {
    if (!isWorker) return;
    takenOver(this);
    moveTo(processorForSlot(allowed_, current_, tbb::this_task_arena::current_thread_index()));
    handedOver(this);
}

void ThreadSpreader::moveTo(int processor) const {
#ifdef __linux__
    if (processor < 0) return;
    // Bound to the one processor, the thread is moved there before the call
    // returns; with the process's mask back it stays there until the system
    // has a reason to move it.
    const cpu_set_t one = maskOf({processor});
    if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) != 0) return;
    const cpu_set_t all = maskOf(allowed_);
    pthread_setaffinity_np(pthread_self(), sizeof all, &all);
#else
    (void)processor;
#endif
}

#endif

}  // namespace model
