#pragma once
// The end of a check made with the timer paused. The benchmark library stops the whole program
// when timing is resumed after SkipWithError, so a failed check must leave the timer paused and
// the loop at once:
//
//     state.PauseTiming();
//     const bool held = ...;
//     if (!bench::resumeIfHeld(state, held, "what went wrong"))
//         break;

#include <benchmark/benchmark.h>

namespace bench {

// Resumes timing and returns true when the check held; otherwise marks the run failed with
// `error` and returns false without resuming.
inline bool resumeIfHeld(benchmark::State& state, bool held, const char* error)
{
    if (!held) {
        state.SkipWithError(error);
        return false;
    }
    state.ResumeTiming();
    return true;
}

} // namespace bench
