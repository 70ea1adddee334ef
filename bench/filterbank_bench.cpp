// The cost of one slot of one channel in each filterbank.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

#include "bench/real_time.h"
#include "dsp/cplx.h"
#include "dsp/fft/pair_selection.h"
#include "dsp/filterbank/modulated_slot.h"
#include "tests/support/signals.h"
#include "zepdec/dsp/hybrid.h"
#include "zepdec/dsp/qmf.h"

namespace {

// Times one slot, 64 new samples or 64 bands of one channel, through the QMF, modulated and hybrid
// filterbanks. Each benchmark sets its bank up on the arrays of a local Buffers, then passes
// time_slots a callable that processes one slot. The input stays the same while the bank's history
// moves on from slot to slot. The Buffers must outlive the bank or setup, which works on pointers
// into it.
constexpr uint32_t kBands = 64;

// Enough of everything for any of the banks.
struct Buffers {
    Buffers()
    {
        const test::Signal noise = test::noise(2 * kBands, 1);
        std::copy_n(noise.begin(), kBands, samples.begin());
        // The 128 noise values fill the 64 complex bands as pairs of real and imaginary parts, and
        // the first 64 of them also serve as time samples. One Buffers can thus feed both analysis
        // and synthesis.
        std::copy_n(noise.begin(), 2 * kBands, tqs::floats(bands.data()));
    }

    alignas(64) std::array<float, kBands> samples;
    std::array<tqs_cplx, kBands> bands;
    std::array<float, 10 * kBands> history{};
    std::array<tqs_cplx, 3 * kBands> scratch{};
    std::array<std::byte, 128> record{};
};

template <class Slot>
void time_slots(benchmark::State& state, Slot slot)
{
    for (auto _ : state) {
        slot();
        // Makes the compiler assume that memory was read and written, so it can neither drop a
        // slot's output as unused nor keep the history in registers across slots.
        benchmark::ClobberMemory();
    }
    // One slot lasts 64 / 48000 s, about 1.33 ms.
    bench::report_real_time(state, kBands / 48000.0);
}

void qmf_analysis(benchmark::State& state)
{
    Buffers memory;
    auto* bank =
        tqs_qmf_analysisL_open(kBands, 1, 0, 5, tqs_qmf_filter_coeff_P5_p64sfz301_vec_ana.data(),
                               memory.history.data(), memory.scratch.data(), memory.record.data());
    // The bank takes an array with one pointer per channel. With a single channel, the address of
    // this one pointer serves as that array.
    tqs_cplx* out = memory.bands.data();
    time_slots(state, [&] { TQS_CLqmf_analysisL(bank, &out, memory.samples.data()); });
}

void qmf_synthesis(benchmark::State& state)
{
    Buffers memory;
    auto* bank =
        tqs_qmf_synthesisL_open(kBands, 1, 0, 5, tqs_qmf_filter_coeff_P5_p64sfz301_vec_syn.data(),
                                memory.history.data(), memory.scratch.data(), memory.record.data());
    const tqs_cplx* in = memory.bands.data();
    time_slots(state, [&] { TQS_Lqmf_synthesisCL(bank, memory.samples.data(), &in); });
}

tqs::MfbSetup legacy_setup(Buffers& memory)
{
    // The result points into the scratch of the given Buffers, so it is valid only as long as they
    // are.
    return {TQS_MFB_P10KM_P64SFZ301_LEGACY.data(), TQS_MFB_TWID64O.data(),
            tqs::select_forward_pair(kBands), memory.scratch.data(), kBands};
}

void modulated_analysis(benchmark::State& state)
{
    Buffers memory;
    const tqs::MfbSetup setup = legacy_setup(memory);
    // Lives outside the callable and is captured by reference, so each slot goes on where the last
    // one left the history. It has to move on after the slot, not before. The synthesis below
    // passes no position.
    uint32_t position = 0;
    time_slots(state, [&] {
        mfb_analyse_slot(setup, tqs::MfbAnalysis::legacy, memory.history.data(), position,
                         memory.bands.data(), memory.samples.data());
        position = tqs::mfb_next_position(position);
    });
}

void modulated_synthesis(benchmark::State& state)
{
    Buffers memory;
    const tqs::MfbSetup setup = legacy_setup(memory);
    time_slots(state, [&] {
        mfb_synthesise_slot(setup, tqs::MfbSynthesis::legacy_extra_latency, memory.history.data(),
                            memory.samples.data(), memory.bands.data());
    });
}

void hybrid_analysis(benchmark::State& state)
{
    Buffers memory;
    // Gets a null pointer where the QMF banks get their scratch, which leaves that array free to
    // receive the hybrid bands below.
    auto* bank = TQS_hybrid_analysisCL_open(TQS_HYBRID_16_BANDS | TQS_HYBRID_VARIANT,
                                            memory.history.data(), nullptr, memory.record.data());
    time_slots(state,
               [&] { TQS_CLhybrid_analysisCL(bank, memory.scratch.data(), memory.bands.data()); });
}

BENCHMARK(qmf_analysis);
BENCHMARK(qmf_synthesis);
BENCHMARK(modulated_analysis);
BENCHMARK(modulated_synthesis);
BENCHMARK(hybrid_analysis);

}  // namespace
