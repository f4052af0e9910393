// Independent pieces of work side by side: the series of the design values,
// the maps.  Each piece writes only its own results; whoever gathers them
// does so afterwards, in order, so that the outputs are the same on any
// number of threads.
#pragma once

#include <cstddef>

#ifdef KOBU_HAVE_TBB
#include <oneapi/tbb/parallel_for.h>
#endif

#include "model/handover.hpp"

namespace results {

#ifdef KOBU_HAVE_TBB
// The body of the loop, handed to oneTBB's threads: each call takes over
// what the body was made with before it reads anything, and hands back what
// its piece left (model/handover.hpp).
template <class Each>
class SideBySideBody {
public:
    SideBySideBody(const Each& each, int* ended) : each_(&each), ended_(ended) { model::handedOver(this); }
    SideBySideBody(const SideBySideBody&) = delete;
    SideBySideBody& operator=(const SideBySideBody&) = delete;

    void operator()(std::size_t i) const {
        model::takenOver(const_cast<SideBySideBody*>(this));
        struct HandOverAtTheEnd {
            int* ended;
            ~HandOverAtTheEnd() { model::handedOver(ended); }
        } handOverAtTheEnd{ended_};
        (*each_)(i);
    }

private:
    const Each* each_;
    int* ended_;
};
#endif

// Calls `each` for 0 to count - 1, side by side on every hardware thread
// where oneTBB is there, one after another otherwise.  A failure of one
// piece is thrown here, after the pieces under way have ended.
template <class Each>
void forEachSideBySide(std::size_t count, const Each& each) {
#ifdef KOBU_HAVE_TBB
    int ended = 0;
    struct TakeOverAtTheEnd {
        int* ended;
        ~TakeOverAtTheEnd() { model::takenOver(ended); }
    } takeOverAtTheEnd{&ended};
    const SideBySideBody<Each> body(each, &ended);
    tbb::parallel_for(std::size_t{0}, count, body);
#else
    for (std::size_t i = 0; i < count; ++i) each(i);
#endif
}

}  // namespace results
