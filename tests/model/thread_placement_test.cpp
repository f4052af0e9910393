// Where the hourly loop's threads start out: one processor each, counted on
// from the loop's own, and nothing left bound once a thread has moved.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "model/handover.hpp"
#include "model/thread_placement.hpp"

#ifdef KOBU_HAVE_TBB
#include <oneapi/tbb/parallel_for.h>
#endif
#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace {

using model::processorForSlot;

TEST(ThreadPlacement, SlotsCountOnFromTheLoopsProcessorAndRoundAgain) {
    struct Case {
        std::vector<int> allowed;
        int current;
        std::vector<int> expected;  // slots 0, 1, 2, ...
    };
    const std::vector<Case> cases = {
        {{0, 1, 2, 3}, 0, {0, 1, 2, 3, 0}},
        {{0, 1, 2, 3}, 2, {2, 3, 0, 1, 2, 3}},
        // A process bound to some of the processors keeps to them.
        {{1, 5, 9}, 5, {5, 9, 1, 5}},
        // The loop's thread on a processor the process may no longer use.
        {{1, 5, 9}, 4, {1, 5, 9}},
        {{7}, 7, {7, 7}},
    };
    for (const Case& c : cases)
        for (std::size_t slot = 0; slot < c.expected.size(); ++slot)
            EXPECT_EQ(processorForSlot(c.allowed, c.current, static_cast<int>(slot)), c.expected[slot])
                << "current " << c.current << ", slot " << slot;
    EXPECT_EQ(processorForSlot({}, 0, 1), -1);
    EXPECT_EQ(processorForSlot({0, 1}, 0, -1), -1);
}

#if defined(KOBU_HAVE_TBB) && defined(__linux__)

// Every worker that joined the arena runs where the process may run, not
// on the one processor it was moved to.
TEST(ThreadPlacement, WorkersAreLeftFreeToRunAnywhere) {
    const std::vector<int> allowed = model::allowedProcessors();
    if (allowed.size() < 2) GTEST_SKIP() << "one processor: nothing to spread";
    cpu_set_t process;
    ASSERT_EQ(sched_getaffinity(0, sizeof process, &process), 0);

    // The masks of the workers' threads as they run the loop's work.  The
    // body is handed over to ThreadSanitizer as oneTBB copies it
    // (model/handover.hpp); the mutex orders the rest.
    struct Masks {
        std::mutex lock;
        std::vector<cpu_set_t> seen;
    } masks;
    class Probe {
    public:
        explicit Probe(Masks* masks) : masks_(masks) { model::handedOver(this); }
        Probe(const Probe& other) : masks_(other.masks_) { model::handedOver(this); }
        Probe& operator=(const Probe&) = delete;
        void operator()(int) const {
            model::takenOver(const_cast<Probe*>(this));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (tbb::this_task_arena::current_thread_index() == 0) return;
            cpu_set_t mask;
            if (pthread_getaffinity_np(pthread_self(), sizeof mask, &mask) != 0) CPU_ZERO(&mask);
            const std::lock_guard<std::mutex> hold(masks_->lock);
            masks_->seen.push_back(mask);
        }

    private:
        Masks* masks_;
    };

    tbb::task_arena arena(4);
    const model::ThreadSpreader spreader(arena);
    const Probe probe(&masks);
    arena.execute([&] { tbb::parallel_for(0, 200, probe); });
    const std::lock_guard<std::mutex> hold(masks.lock);
    if (masks.seen.empty()) GTEST_SKIP() << "no worker joined";
    for (const cpu_set_t& mask : masks.seen) EXPECT_TRUE(CPU_EQUAL(&mask, &process));
}

#endif

}  // namespace
