// Spreads independent jobs over a few threads.
#pragma once

#include <atomic>
#include <future>
#include <vector>

#include "common/denormal_guard.h"

namespace train {

// {job(0), ..., job(count - 1)}, whichever thread ran each.
template <class Job>
auto in_parallel(size_t count, Job job)
{
    constexpr int kThreads = 4;
    std::vector<decltype(job(0))> results(count);
    std::atomic<size_t> next = 0;
    std::vector<std::future<void>> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.push_back(std::async(std::launch::async, [&] {
            const zep::DenormalGuard flush_denormals;
            for (size_t index = next++; index < count; index = next++) results[index] = job(index);
        }));
    }
    for (auto& thread : threads) thread.get();
    return results;
}

}  // namespace train
