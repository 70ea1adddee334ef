// The unit in which audio benchmarks report: seconds of audio per second of processor time.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// Call after the timing loop.
inline void report_real_time(benchmark::State& state, double audio_seconds_per_iteration)
{
    state.counters["x_real_time"] = benchmark::Counter(
        audio_seconds_per_iteration, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace bench
