// How even the component's load is: from work to work, and between music and what follows it.
#include <benchmark/benchmark.h>
#include <codec2/store.h>
#include <deccfg/device_properties.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>
#include <vector>

#include "bench/component_work.h"
#include "component/parameters.h"
#include "component/soft_zep_dec.h"
#include "platform/log_level.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/stream/demo_scene.h"

namespace {

using android::C2SoftZepDec;

constexpr size_t kFramesPerSection = 100;
constexpr size_t kFrameLength = 1536;

// Three sections: the demo, the tails that decay after its sudden end, and digital silence.
test::Frames music_then_silence()
{
    test::ObjectScene scene = test::demo_scene(kFramesPerSection * kFrameLength);
    for (test::SceneObject& object : scene.objects)
        object.audio.resize(3 * kFramesPerSection * kFrameLength);
    return test::write_object_stream(scene);
}

double median(std::span<const double> values)
{
    std::vector<double> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
}

void component_works(benchmark::State& state, const char* device)
{
    static const test::Frames frames = music_then_silence();
    const test::ScopedProperty quiet(platform::kLogLevelProperty, "0");
    const test::ScopedProperty endpoint(platform::kDeviceProperty, device);
    const auto parameters =
        std::make_shared<C2SoftZepDec::IntfImpl>(std::make_shared<C2ReflectorHelper>());
    const std::shared_ptr<C2BlockPool> pool = platform::HeapBlockPool::shared();
    C2SoftZepDec component(C2SoftZepDec::kName, 0, parameters);

    // Each work's best time over the runs is its own cost, free of the machine's interruptions.
    std::vector<double> micros(frames.size(), INFINITY);
    for (auto _ : state) {
        component.onInit();
        for (size_t i = 0; i < frames.size(); ++i) {
            const auto work = bench::work_for(frames[i].bytes);
            const auto begin = std::chrono::steady_clock::now();
            component.process(work, pool);
            const std::chrono::duration<double, std::micro> took =
                std::chrono::steady_clock::now() - begin;
            micros[i] = std::min(micros[i], took.count());
        }
    }

    const auto section = [&](size_t index) {
        return median(std::span(micros).subspan(index * kFramesPerSection, kFramesPerSection));
    };
    state.counters["music_us"] = section(0);
    state.counters["tails_us"] = section(1);
    state.counters["silence_us"] = section(2);
    // The first output comes with the second work, which also applies the tuning.
    state.counters["slowest_over_median"] =
        *std::max_element(micros.begin() + 2, micros.end()) / section(0);
}
BENCHMARK_CAPTURE(component_works, speaker, "speaker")
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(component_works, headphone, "headphone")
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
