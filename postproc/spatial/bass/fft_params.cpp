/*
 * Turns the FFT bass parameters, given in hertz and gain steps, into the bin range, linear gains,
 * roll-off tables and mix range that the per-frame code reads. All but the mix range is worked out
 * afresh on each call. An end of the mix range is touched only when its frequency differs between
 * `before` and `now`, so `derived` has to persist from call to call.
 */
#include "postproc/spatial/bass/fft_params.h"

#include <algorithm>

namespace nuv {
namespace {

constexpr int32_t kLowestHarmonicGain = -480;
constexpr int32_t kHighestHarmonicGain = 96;

// The frequencies at which a mix range can start, steps 0 to 4, and end, at kMixEndSteps.
struct MixEdges {
    std::array<uint32_t, 5> starts;
    std::array<uint32_t, 6> ends;
};

// Parallel to MixEdges::ends: the range that ends at ends[i] has kMixEndSteps[i] as its last step.
constexpr std::array<uint32_t, 6> kMixEndSteps{2, 3, 4, 5, 7, 9};
constexpr std::array<MixEdges, kRateFamilies> kMixEdges{{
    {{0, 94, 187, 281, 375}, {281, 375, 469, 563, 750, 938}},
    {{0, 86, 172, 258, 345}, {258, 344, 431, 517, 689, 861}},
    {{0, 63, 125, 188, 250}, {187, 250, 312, 375, 500, 625}},
}};

// Both round into the range, as far as there is an edge to round to.
uint32_t first_mix_step(const MixEdges& edges, uint32_t hertz)
{
    // Takes the lowest start that is not below `hertz`: 100 Hz in the first family passes 0 and 94
    // and stops at 187, step 2. Above the highest start it stays at step 4.
    uint32_t step = 0;
    while (step + 1 < edges.starts.size() && edges.starts[step] < hertz) ++step;
    return step;
}

uint32_t last_mix_step(const MixEdges& edges, uint32_t hertz)
{
    // Searches downwards for the highest end that is not above `hertz`: 600 Hz in the first family
    // stops at 563, which is step 5. Below the lowest end it settles for edge 0, step 2.
    size_t edge = edges.ends.size() - 1;
    while (edge > 0 && edges.ends[edge] > hertz) --edge;
    return kMixEndSteps[edge];
}

int analysis_bin(const RateConfig& rate, uint32_t hertz)
{
    const float slots_per_second = static_cast<float>(rate.base_rate) / kBaseQmfBands;
    const float cycles_per_slot = static_cast<float>(hertz) * (1 / slots_per_second);
    // The cast drops the fraction, so a frequency between two bins goes to the lower one.
    return static_cast<int>(cycles_per_slot * kBassFftLength);
}

}  // namespace

void derive_fft_bass(nuv_tvox_vbass1_params& derived, const RateConfig& rate,
                     const FftBassParams& before, const FftBassParams& now)
{
    derived.mode = now.mode;
    derived.first_source_bin = analysis_bin(rate, now.source_low);
    derived.last_source_bin = analysis_bin(rate, now.source_high);
    for (unsigned harmonic = 0; harmonic < kHarmonicOrders; ++harmonic) {
        // The limits apply to the sum, so a subgain can still make up for an overall gain that is
        // out of range by itself.
        const int32_t gain = std::clamp(now.overall_gain + now.subgains[harmonic],
                                        kLowestHarmonicGain, kHighestHarmonicGain);
        derived.harmonic_gains[harmonic] = steps_to_gain(gain);
    }
    derived.rolloffs = fft_bass_rolloffs(rate, now.slope_gain);

    const MixEdges& edges = kMixEdges[rate.family_index()];
    if (now.mix_low != before.mix_low) derived.mix.first_step = first_mix_step(edges, now.mix_low);
    if (now.mix_high != before.mix_high) derived.mix.last_step = last_mix_step(edges, now.mix_high);
}

}  // namespace nuv
