// The transforms, and FFTW beside them as a yardstick where it is installed.
//
// All run on zeros: the time does not depend on the data, and kernels that overwrite their input
// need no refill.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>

#ifdef ZEPDEC_HAVE_FFTW
#include <fftw3.h>
#endif

#include "dsp/cplx.h"
#include "dsp/fft/pair_selection.h"
#include "zepdec/dsp/dct.h"
#include "zepdec/dsp/dct_tables.h"
#include "zepdec/dsp/real_fft.h"

namespace {

// Times the library's complex FFT kernels over their supported lengths, a short real FFT and a
// 128-point DCT-IV built on a 64-point FFT. Kernels are looked up once through a selector and then
// called straight on a pair of zeroed buffers on the stack. Where FFTW is present, the same
// lengths run through it too, and a last benchmark turns both timings into ratios.
#define LENGTH(N) N,
// The list macro applies LENGTH to each length, and the comma inside LENGTH makes each one an
// array element. The benchmarks thus follow the library's list without a second copy to maintain.
constexpr int kLengths[] = {TQS_FFT_RADIX4_LENGTHS(LENGTH)};

struct Buffers {
    // 4096 points is also the top of the range that fft_radix4 asks for. A longer transform needs
    // both arrays enlarged.
    alignas(64) std::array<tqs_cplx, 4096> in{};
    // Keeps equal indices of the two buffers out of the same cache set.
    std::array<char, 1088> gap{};
    // An element is two floats, so the input takes 32768 bytes and this array begins 33856 bytes
    // after it. That is a multiple of 64, so the alignment adds no padding, and it lies 1088
    // bytes, or 17 lines of 64 bytes, past a multiple of 4096.
    alignas(64) std::array<tqs_cplx, 4096> out{};
};

void every_length(benchmark::internal::Benchmark* family)
{
    for (const int n : kLengths) family->Arg(n);
}

void time_kernel(benchmark::State& state, const tqs_fft_pair* (*select)(int))
{
    const auto n = static_cast<int>(state.range(0));
    // Looked up before the loop, so the cost of the selection stays out of the timing.
    const tqs_fft_kernel kernel = select(n)->unscaled;
    Buffers buffers;
    for (auto _ : state) kernel(buffers.out.data(), buffers.in.data(), n);
}

void fft(benchmark::State& state)
{
    time_kernel(state, tqs::select_forward_pair);
}
BENCHMARK(fft)->Apply(every_length);

void fft_radix4(benchmark::State& state)
{
    time_kernel(state, TQS_r4_cplx_fwd_pair);
}
// The library's default multiplier is 8, which would give just 64, 512 and 4096. With 2, every
// power of two in between is timed as well.
BENCHMARK(fft_radix4)->RangeMultiplier(2)->Range(64, 4096);

void real_fft(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    Buffers buffers;
    // The real input is a view of the complex buffer as floats, of which n real samples fill the
    // first n / 2 elements.
    for (auto _ : state) TQS_r4_rfft_nn(tqs::floats(buffers.in.data()), buffers.out.data(), n);
}
BENCHMARK(real_fft)->Arg(16)->Arg(32);

void dct4_of_128(benchmark::State& state)
{
    const tqs_fft_pair* pair = tqs::select_forward_pair(64);
    Buffers buffers;
    std::array<float, 128> samples{};
    for (auto _ : state) {
        // Premodulation folds the 128 real samples into 64 complex points, the FFT takes them from
        // one buffer to the other, and postmodulation writes 128 real values back over the
        // samples. Each iteration therefore transforms the result of the one before, which stays
        // zero because the transform is linear.
        tqs_dct4_premodulation(buffers.in.data(), samples.data(),
                               tqs_dct_twiddle_table16_L64_1.data(),
                               tqs_dct_twiddle_table16_L64_2.data(), 64);
        tqs::forward_fft(pair, buffers.out.data(), buffers.in.data(), 64);
        tqs_dct4_postmodulation_shl1(samples.data(), buffers.out.data(),
                                     tqs_dct_twiddle_table16_L64.data(),
                                     tqs_dct_twiddle_table16_L64_cos.data(), 64);
    }
}
BENCHMARK(dct4_of_128);

#ifdef ZEPDEC_HAVE_FFTW

class Yardstick {
public:
    Yardstick(int n, Buffers& buffers)
        : plan_(fftwf_plan_dft_1d(n, reinterpret_cast<fftwf_complex*>(buffers.in.data()),
                                  reinterpret_cast<fftwf_complex*>(buffers.out.data()),
                                  FFTW_FORWARD, FFTW_MEASURE))
    {
        // Planning with FFTW_MEASURE runs trial transforms and overwrites the arrays, so the zeros
        // have to be restored after the plan is made.
        buffers.in.fill({});
    }
    // The object owns its plan, and a copy would destroy the same plan a second time.
    Yardstick(const Yardstick&) = delete;
    ~Yardstick() { fftwf_destroy_plan(plan_); }

    void operator()() const { fftwf_execute(plan_); }

private:
    fftwf_plan plan_;
};

void fftw(benchmark::State& state)
{
    Buffers buffers;
    const Yardstick yardstick(static_cast<int>(state.range(0)), buffers);
    for (auto _ : state) yardstick();
}
BENCHMARK(fftw)->Apply(every_length);

template <class Transform>
double seconds_for_batch(const Transform& transform)
{
    const auto start = std::chrono::steady_clock::now();
    // A batch of 200 keeps the two clock readings small beside the work, even at short lengths.
    for (int i = 0; i < 200; ++i) transform();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of many alternating batches, which other load on the machine hardly disturbs.
double time_over_fftw(int n)
{
    Buffers buffers;
    // Both sides use the same two buffers, so neither gains from a better placement in memory.
    const Yardstick yardstick(n, buffers);
    const tqs_fft_kernel kernel = tqs::select_forward_pair(n)->unscaled;
    double ours = HUGE_VAL;
    double theirs = HUGE_VAL;
    for (int round = 0; round < 100; ++round) {
        ours = std::min(
            ours, seconds_for_batch([&] { kernel(buffers.out.data(), buffers.in.data(), n); }));
        theirs = std::min(theirs, seconds_for_batch(yardstick));
    }
    return ours / theirs;
}

// Only the counters matter: our time over FFTW's, and its geometric mean from 16 points up.
void fft_over_fftw(benchmark::State& state)
{
    for (auto _ : state) {
        double log_sum = 0;
        int count = 0;
        for (const int n : kLengths) {
            // Shorter lengths are neither shown as counters nor counted in the mean.
            if (n < 16) continue;
            const double ratio = time_over_fftw(n);
            if (n == 64 || n == 128 || n == 256) state.counters[std::to_string(n)] = ratio;
            log_sum += std::log(ratio);
            ++count;
        }
        // The mean of the logarithms, turned back, treats a gain and an equal loss alike: ratios
        // of 0.5 and 2 give 1, where the arithmetic mean would give 1.25.
        state.counters["mean"] = std::exp(log_sum / count);
    }
}
// One iteration is enough, as it already runs 100 rounds of 200 transforms per side for each
// length.
BENCHMARK(fft_over_fftw)->Iterations(1);

#endif

}  // namespace
