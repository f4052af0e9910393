// Where the threads of the hourly loop start out.  The system puts a thread
// it makes or wakes near the thread that woke it, and at the start of a
// run it had a dozen of the loop's threads share a few processors for the
// first 40 to 60 milliseconds, until its balancing had spread them out: a
// year of hours on 15 threads took a fifth longer for it.  So each time a
// thread joins the loop's arena (oneTBB lets an idle worker leave and
// brings it back) it is moved to a processor of its own and then let go
// again: the system may move it anywhere the process may run, as before,
// and nothing stays bound.
#pragma once

#include <cstddef>
#include <vector>

#ifdef KOBU_HAVE_TBB
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_scheduler_observer.h>
#endif

namespace model {

// The processor for the arena's thread `slot` (0 is the thread that runs the
// loop): the processors the process may run on, `allowed` in ascending
// order, counted on from `current`, the one the loop's thread is on, and
// round again when there are more threads than processors.  -1 when none
// is allowed.
int processorForSlot(const std::vector<int>& allowed, int current, int slot);

// The processors this process may run on, in ascending order (empty where
// that cannot be told).
std::vector<int> allowedProcessors();

#ifdef KOBU_HAVE_TBB

// Moves each worker thread to its own processor as it joins `arena`; the
// thread's processor mask is the process's again before it runs any of the
// loop's work.  Nothing is done where the process may run on one processor
// only, or where the system does not let a thread be moved.
class ThreadSpreader : public tbb::task_scheduler_observer {
public:
    explicit ThreadSpreader(tbb::task_arena& arena);
    ThreadSpreader(const ThreadSpreader&) = delete;
    ThreadSpreader& operator=(const ThreadSpreader&) = delete;
    ~ThreadSpreader() override;

    void on_scheduler_entry(bool isWorker) override;

private:
    // Moves the calling thread to `processor` (none when negative) and
    // gives it the process's mask again.
    void moveTo(int processor) const;

    std::vector<int> allowed_;
    int current_ = -1;
};

#endif

}  // namespace model
