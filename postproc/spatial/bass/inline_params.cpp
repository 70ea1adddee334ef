#include "postproc/spatial/bass/inline_params.h"

#include <algorithm>
#include <cmath>

#include "common/const_math.h"

namespace nuv {
namespace {

// One step of the mix range, in Hz.
constexpr std::array<uint32_t, kRateFamilies> kStepWidths{94, 86, 63};

// A fourth harmonic that is weaker than -14 dB is not worth making.
constexpr int32_t kNegligibleHarmonicGain = -225;

constexpr int kLargestHeadroomExponent = 12;

// The level, per sub-band, of each power of the normalised signal against the blend.
constexpr std::array<std::array<float, kHarmonicOrders>, kBassSubBands> kHarmonicTrims{{
    {0.025118865f, 0.0012589254f, 2.818383e-05f},
    {0.022387212f, 0.0015848932f, 1.9952624e-05f},
    {0.014125375f, 0.001f, 1.9952624e-05f},
    {0.01f, 0.00089125097f, 1.9952624e-05f},
    {0.0022387211f, 1.2589254e-05f, 3.981072e-08f},
    {0.0022387211f, 1.2589254e-05f, 3.981072e-08f},
}};

constexpr auto kMixBandOctaves = zep::ct::table<float, kMixBandCount>(
    [](int band) { return zep::ct::log2(kMixBands[static_cast<size_t>(band)].centre); });

void scale_weights(nuv_tvox_vbass2_params& derived, float gain)
{
    for (SubBandWeights& weights : derived.weights) {
        weights.blend *= gain;
        for (float& weight : weights.harmonics) weight *= gain;
    }
}

void derive_weights(nuv_tvox_vbass2_params& derived, const InlineBassParams& params)
{
    // The parameter's full scale of 32 doubles what it lets through.
    const float blend = static_cast<float>(params.blend) / 16;
    for (unsigned sub_band = 0; sub_band < kBassSubBands; ++sub_band) {
        const auto gain = [&](unsigned order) {
            return steps_to_gain(params.harmonic_gains[order - 1]) *
                   steps_to_gain(params.hybrid_gains[sub_band]);
        };
        SubBandWeights& weights = derived.weights[sub_band];
        weights.blend = gain(1) * blend;
        for (unsigned harmonic = 0; harmonic < kHarmonicOrders; ++harmonic) {
            weights.harmonics[harmonic] =
                gain(harmonic + kLowestHarmonic) * kHarmonicTrims[sub_band][harmonic] * blend;
        }
    }
    NUV_TVOX_PVT_virtual_bass_gain_normalize(derived);
}

void derive_mix(nuv_tvox_vbass2_params& derived, const RateConfig& rate,
                const InlineBassParams& params)
{
    const float log2_gain_per_octave = steps_to_level(params.rolloff_gain) * kFineLog2GainPerLevel;
    NUV_TVOX_PVT_gain_ramp(derived.rolloff_gains.data(), kMixBandOctaves.data(), kMixBandCount,
                           log2_gain_per_octave);

    const uint32_t step_width = kStepWidths[rate.family_index()];
    derived.mix = {params.mix_low / step_width, params.mix_high / step_width};
    // A sub-band is a source once its second harmonic reaches into the range.
    derived.source_sub_bands = std::clamp(derived.mix.last_step / 2 + 1, 4u, kBassSubBands);
}

}  // namespace

nuv_tvox_vbass2_params default_inline_bass(const RateConfig& rate)
{
    const Params defaults;
    nuv_tvox_vbass2_params derived;
    derive_inline_bass(derived, rate, defaults.inline_bass, defaults.inline_bass);
    derive_weights(derived, defaults.inline_bass);
    return derived;
}

void derive_inline_bass(nuv_tvox_vbass2_params& derived, const RateConfig& rate,
                        const InlineBassParams& before, const InlineBassParams& now)
{
    const bool skips_fourth = now.harmonic_gains.back() <= kNegligibleHarmonicGain;
    derived.mode = std::min(now.mode, skips_fourth ? kHarmonicOrders - 1 : kHarmonicOrders);

    // A new headroom exponent restarts the variant, so it is chosen only when a gain has changed.
    if (now.blend != before.blend || now.harmonic_gains != before.harmonic_gains ||
        now.hybrid_gains != before.hybrid_gains) {
        derive_weights(derived, now);
    }
    derive_mix(derived, rate, now);
    derived.compressor = bass_compressor_settings(now.compressor, rate);
    if (now.compressor.makeup_gain != before.compressor.makeup_gain) {
        scale_weights(derived, derived.headroom_gain());
        NUV_TVOX_PVT_virtual_bass_gain_normalize(derived);
    }
}

void NUV_TVOX_PVT_virtual_bass_gain_normalize(nuv_tvox_vbass2_params& derived)
{
    float largest_blend = 0;
    float harmonic_sum = 0;
    for (const SubBandWeights& weights : derived.weights) {
        largest_blend = std::max(largest_blend, std::abs(weights.blend));
        for (const float weight : weights.harmonics) harmonic_sum += weight;
    }
    const BassCompressorSettings& compressor = derived.compressor;
    const float makeup = compressor.enable ? std::max(level_to_gain(compressor.makeup), 1.0f) : 1;

    // The power of two that brings the total weight below 1.
    const float total = largest_blend + harmonic_sum * makeup;
    int exponent = 0;
    std::frexp(total, &exponent);
    derived.headroom_exponent = std::clamp(exponent, 0, kLargestHeadroomExponent);
    scale_weights(derived, 1 / derived.headroom_gain());
}

}  // namespace nuv
