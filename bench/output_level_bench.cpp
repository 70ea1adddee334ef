// What holding the output level costs: the BS.1770 meter alone, and the component's CPU time
// with an output level against that without one.
#include <benchmark/benchmark.h>
#include <codec2/store.h>
#include <deccfg/device_properties.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "bench/component_work.h"
#include "common/denormal_guard.h"
#include "component/parameters.h"
#include "component/soft_zep_dec.h"
#include "dsp/loudness/loudness_meter.h"
#include "platform/log_level.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/signals.h"
#include "tests/support/stream/stock_streams.h"

namespace {

using android::C2SoftZepDec;

constexpr int kSlice = 1536;
constexpr int kRate = 48000;

// A slice of stereo at 48 kHz: microseconds per slice, and the CPU time per second of audio. On
// noise, and on silence after a tone, where the filters' state decays into denormal numbers that
// the guard flushes.
void loudness_meter(benchmark::State& state, bool silence)
{
    constexpr size_t kSlices = 64;
    const test::Signal sound = silence ? test::tone(kSlice * 2 * kSlices, 1000, 0.5)
                                       : test::noise(kSlice * 2 * kSlices, 0.5, 1);
    std::vector<int16_t> pcm(sound.size());
    std::transform(sound.begin(), sound.end(), pcm.begin(),
                   [](float sample) { return static_cast<int16_t>(std::lround(sample * 32767)); });
    tqs::loudness::Meter meter;
    meter.start(kRate);
    double sink = 0;
    const auto measured = [&](const tqs::loudness::Windows& windows) { sink += windows.momentary; };
    const zep::DenormalGuard guard;
    if (silence) {
        // Ten seconds after the tone.
        meter.add(pcm.data(), static_cast<int>(kSlices) * kSlice, measured);
        std::fill(pcm.begin(), pcm.end(), int16_t{0});
        for (int second = 0; second < 10; ++second) {
            for (size_t slice = 0; slice < kRate / kSlice; ++slice)
                meter.add(pcm.data(), kSlice, measured);
        }
    }
    size_t slice = 0;
    for (auto _ : state) meter.add(pcm.data() + (slice++ % kSlices) * kSlice * 2, kSlice, measured);
    benchmark::DoNotOptimize(sink);
    state.counters["cpu_per_audio_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSlice / kRate,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(loudness_meter, noise, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(loudness_meter, silence_after_tone, true)->Unit(benchmark::kMicrosecond);

double thread_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The CPU time of decoding `stream` from the start, with `level` LUFS or none (0).
double decode_seconds(const test::Bytes& stream, int level)
{
    constexpr size_t kWorkBytes = 4096;
    const auto reflector = std::make_shared<C2ReflectorHelper>();
    const auto parameters = std::make_shared<C2SoftZepDec::IntfImpl>(reflector);
    if (level != 0) {
        for (const C2ParamDescriptor& descriptor : parameters->querySupportedParams()) {
            if (descriptor.name != "korva.output-level") continue;
            C2ValueParam<int64_t> param(descriptor.index, level);
            parameters->config({&param}, C2_MAY_BLOCK, nullptr);
        }
    }
    const std::shared_ptr<C2BlockPool> pool = platform::HeapBlockPool::shared();
    C2SoftZepDec component(C2SoftZepDec::kName, 0, parameters);
    component.onInit();
    const double begin = thread_seconds();
    for (size_t at = 0; at < stream.size(); at += kWorkBytes) {
        const auto work = bench::work_for(
            std::span(stream).subspan(at, std::min(kWorkBytes, stream.size() - at)));
        component.process(work, pool);
    }
    return thread_seconds() - begin;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each run decodes the stream both ways in turn, so that the machine's load falls on both alike.
void with_output_level(benchmark::State& state, const char* kind)
{
    const test::ScopedProperty quiet(platform::kLogLevelProperty, "0");
    const test::ScopedProperty endpoint(platform::kDeviceProperty, "speaker");
    const test::Bytes stream = test::stock_stream(kind, 60);
    std::vector<double> without;
    std::vector<double> with;
    for (auto _ : state) {
        without.push_back(decode_seconds(stream, 0));
        with.push_back(decode_seconds(stream, -23));
    }
    state.counters["without_s"] = median(without);
    state.counters["with_s"] = median(with);
    state.counters["with_over_without"] = median(with) / median(without);
}
BENCHMARK_CAPTURE(with_output_level, surround, "eac3-5.1")->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(with_output_level, objects, "objects")->Iterations(5)->Unit(benchmark::kSecond);

}  // namespace
