// Hand-overs between threads told to ThreadSanitizer.  oneTBB as Debian
// builds it is not instrumented, so ThreadSanitizer does not see that the
// library orders what one thread leaves and another takes up (the steps of
// a pipeline, the bodies of a parallel loop).  `handedOver(x)` after a
// thread is done with what `x` stands for and `takenOver(x)` before another
// starts on it tell it exactly that, and nothing more: a value that two
// threads use at once is still reported.  Both do nothing in other builds.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define KOBU_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KOBU_THREAD_SANITIZER 1
#endif
#endif
#ifdef KOBU_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace model {

#ifdef KOBU_THREAD_SANITIZER
inline void handedOver(void* what) { __tsan_release(what); }
inline void takenOver(void* what) { __tsan_acquire(what); }
#else
inline void handedOver(void*) {}
inline void takenOver(void*) {}
#endif

}  // namespace model
