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
// The meter cycles through this many different slices, 96 KiB, which stay in the cache as the
// component's output does.
constexpr int kSlices = 16;

using Pcm = std::vector<int16_t>;

// kSlices slices of interleaved stereo.
Pcm pcm_of(const test::Signal& sound)
{
    Pcm pcm(sound.size());
    std::transform(sound.begin(), sound.end(), pcm.begin(),
                   [](float sample) { return static_cast<int16_t>(std::lround(sample * 32767)); });
    return pcm;
}

Pcm noise()
{
    return pcm_of(test::noise(kSlice * 2 * kSlices, 0.5, 1));
}

Pcm tone()
{
    return pcm_of(test::tone(kSlice * 2 * kSlices, 1000, 0.5));
}

double thread_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The meter as the component runs it: slice by slice, under the guard, with a hop's windows
// taken each time.
class MeterRun {
public:
    MeterRun() { meter_.start(kRate); }

    void add(const Pcm& pcm, size_t slices)
    {
        const zep::DenormalGuard guard;
        const auto measured = [&](const tqs::loudness::Windows& windows) {
            sink_ += windows.momentary + windows.short_term;
        };
        for (size_t slice = 0; slice < slices; ++slice, ++next_)
            meter_.add(pcm.data() + (next_ % kSlices) * kSlice * 2, kSlice, measured);
        benchmark::DoNotOptimize(sink_);
    }

    // The CPU time of the meter on `slices` of `pcm`.
    double seconds(const Pcm& pcm, size_t slices)
    {
        const double begin = thread_seconds();
        add(pcm, slices);
        return thread_seconds() - begin;
    }

private:
    tqs::loudness::Meter meter_;
    size_t next_ = 0;  // of kSlices
    double sink_ = 0;
};

// Microseconds per slice of stereo at 48 kHz, and the CPU time per second of audio. On noise, and
// on silence from the end of a tone on, where the filters' state decays through denormal numbers
// that the guard flushes: each pass over the slices is 1 s of tone, then 10 s of silence.
void loudness_meter(benchmark::State& state, bool silence)
{
    const Pcm sound = silence ? tone() : noise();
    const Pcm zeros(sound.size());
    constexpr size_t kToneSlices = kRate / kSlice;
    constexpr size_t kSilentSlices = 10 * kRate / kSlice;
    MeterRun run;
    size_t slices = 0;
    for (auto _ : state) {
        const bool sounding = !silence || slices % (kToneSlices + kSilentSlices) < kToneSlices;
        run.add(sounding ? sound : zeros, 1);
        slices += 1;
    }
    state.counters["cpu_per_audio_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSlice / kRate,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(loudness_meter, noise, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(loudness_meter, silence_after_tone, true)->Unit(benchmark::kMicrosecond);

// A component that decodes a stream from the start, with `level` LUFS or none (0), work by work.
class Decoding {
public:
    explicit Decoding(int level)
        : parameters_(
              std::make_shared<C2SoftZepDec::IntfImpl>(std::make_shared<C2ReflectorHelper>())),
          component_(C2SoftZepDec::kName, 0, with_level(parameters_, level))
    {
        component_.onInit();
    }

    // The CPU time of decoding these works.
    double seconds(std::span<std::unique_ptr<C2Work>> works)
    {
        const std::shared_ptr<C2BlockPool> pool = platform::HeapBlockPool::shared();
        const double begin = thread_seconds();
        for (const std::unique_ptr<C2Work>& work : works) component_.process(work, pool);
        return thread_seconds() - begin;
    }

private:
    static std::shared_ptr<C2SoftZepDec::IntfImpl> with_level(
        std::shared_ptr<C2SoftZepDec::IntfImpl> parameters, int level)
    {
        if (level == 0) return parameters;
        for (const C2ParamDescriptor& descriptor : parameters->querySupportedParams()) {
            if (descriptor.name != "korva.output-level") continue;
            C2ValueParam<int64_t> param(descriptor.index, level);
            parameters->config({&param}, C2_MAY_BLOCK, nullptr);
        }
        return parameters;
    }

    std::shared_ptr<C2SoftZepDec::IntfImpl> parameters_;
    C2SoftZepDec component_;
};

std::vector<std::unique_ptr<C2Work>> works_of(std::span<const uint8_t> stream)
{
    constexpr size_t kWorkBytes = 4096;
    std::vector<std::unique_ptr<C2Work>> works;
    for (size_t at = 0; at < stream.size(); at += kWorkBytes)
        works.push_back(
            bench::work_for(stream.subspan(at, std::min(kWorkBytes, stream.size() - at))));
    return works;
}

double quantile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5)];
}

// The CPU times of a stretch of the stream, or of a whole pass over it: decoding without a level
// and with one, and the meter's on as much audio of noise and of silence after a tone.
struct Times {
    double without = 0, with = 0, noise = 0, silence = 0;

    Times& operator+=(const Times& other)
    {
        without += other.without, with += other.with;
        noise += other.noise, silence += other.silence;
        return *this;
    }
};

Times least(const Times& a, const Times& b)
{
    return {std::min(a.without, b.without), std::min(a.with, b.with), std::min(a.noise, b.noise),
            std::min(a.silence, b.silence)};
}

// The load of a shared machine changes from one millisecond to the next: a decode of the stream
// with a level and one without, each timed whole, do not see the same machine. So two components
// decode it side by side, a stretch of some 20 ms of processing at a time, in turn first and
// second, and each stretch's CPU time counts to its component; the meter runs on as much audio
// after each stretch. Each iteration is one pass over the stream. The figures are the medians
// over the passes, with the interquartile range of the passes' ratios; and, since load only ever
// adds time, the ratio of the least time of each stretch over all passes, summed, which is what a
// quiet machine would give.
void with_output_level(benchmark::State& state, const char* kind)
{
    constexpr double kSeconds = 60;
    constexpr size_t kStretch = 8;  // works
    const test::ScopedProperty quiet(platform::kLogLevelProperty, "0");
    const test::ScopedProperty endpoint(platform::kDeviceProperty, "speaker");
    const test::Bytes stream = test::stock_stream(kind, kSeconds);
    const auto slices = static_cast<size_t>(kSeconds * kRate / kSlice);
    const Pcm sound = noise();
    const Pcm sine = tone();
    const Pcm zeros(sound.size());
    std::vector<Times> passes;
    std::vector<Times> floor;  // of each stretch
    for (auto _ : state) {
        std::vector<std::unique_ptr<C2Work>> plain = works_of(stream);
        std::vector<std::unique_ptr<C2Work>> levelled = works_of(stream);
        Decoding none(0);
        Decoding level(-23);
        MeterRun onNoise;
        MeterRun afterTone;
        afterTone.add(sine, kRate / kSlice);
        Times pass;
        size_t metered = 0;
        for (size_t at = 0; at < plain.size(); at += kStretch) {
            const size_t count = std::min(kStretch, plain.size() - at);
            const auto stretch = [&](std::vector<std::unique_ptr<C2Work>>& works) {
                return std::span(works).subspan(at, count);
            };
            Times times;
            if ((at / kStretch) % 2 == 0) {
                times.without = none.seconds(stretch(plain));
                times.with = level.seconds(stretch(levelled));
            } else {
                times.with = level.seconds(stretch(levelled));
                times.without = none.seconds(stretch(plain));
            }
            const size_t due = slices * (at + count) / plain.size();
            times.noise = onNoise.seconds(sound, due - metered);
            times.silence = afterTone.seconds(zeros, due - metered);
            metered = due;

            pass += times;
            const size_t index = at / kStretch;
            floor.resize(std::max(floor.size(), index + 1), times);
            floor[index] = least(floor[index], times);
        }
        passes.push_back(pass);
    }
    const auto median = [&](auto figure) {
        std::vector<double> values;
        for (const Times& pass : passes) values.push_back(figure(pass));
        return quantile(values, 0.5);
    };
    const auto ratio = [](const Times& times) { return times.with / times.without; };
    std::vector<double> ratios;
    for (const Times& pass : passes) ratios.push_back(ratio(pass));
    Times least_times;
    for (const Times& times : floor) least_times += times;
    state.counters["without_s"] = median([](const Times& pass) { return pass.without; });
    state.counters["with_s"] = median([](const Times& pass) { return pass.with; });
    state.counters["with_over_without"] = quantile(ratios, 0.5);
    state.counters["ratio_iqr"] = quantile(ratios, 0.75) - quantile(ratios, 0.25);
    state.counters["with_over_without_least"] = ratio(least_times);
    state.counters["meter_share_noise"] =
        median([](const Times& pass) { return pass.noise / pass.with; });
    state.counters["meter_share_silence"] =
        median([](const Times& pass) { return pass.silence / pass.with; });
}
// The ratio itself moves by some 2 % from one run to the next as the machine's load changes, so
// the passes span some fifteen seconds of it.
BENCHMARK_CAPTURE(with_output_level, surround, "eac3-5.1")
    ->Iterations(15)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(with_output_level, objects, "objects")->Iterations(15)->Unit(benchmark::kSecond);

}  // namespace
