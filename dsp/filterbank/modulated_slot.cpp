#include "dsp/filterbank/modulated_slot.h"

#include "common/ring_position.h"
#include "dsp/fft/pair_selection.h"
#include "dsp/filterbank/band_order.h"
#include "dsp/filterbank/polyphase.h"
#include "dsp/groups.h"

namespace tqs {
namespace {

// The history holds the input at half its amplitude; the synthesis makes up for that.
constexpr float kAnalysisGain = 0.5f;
constexpr float kSynthesisGain = 2;

// The taps of the phases from `phase` on, as polyphase.h wants them. The modulation changes sign
// with every second segment.
template <class V, bool SegmentsReversed = false>
ZEP_INLINE auto taps(const float* prototype, size_t phase)
{
    return [first = prototype + phase * kMfbSegments](size_t segment) {
        const size_t stored = SegmentsReversed ? kMfbSegments - 1 - segment : segment;
        const V values = load_groups<V>(first + stored * kGroup, kMfbSegments * kGroup);
        return segment / 2 % 2 == 0 ? values : -values;
    };
}

// Where the vector at `phase` lies when a slot is read backwards.
template <class V>
ZEP_INLINE size_t mirrored(size_t phase, size_t bands)
{
    return bands - simd::lanes<V> - phase;
}

// Leaves the slot's spectrum in the second half of the work buffer. `setup` is a copy, which the
// compiler knows that no store can change.
template <MfbAnalysis Variant>
void window_and_transform(const MfbSetup setup, float* history, uint32_t position, const float* in)
{
    constexpr bool kIsLegacy = Variant == MfbAnalysis::legacy;
    const AnalysisWindow<kMfbSegments> window(history, setup.bands, position);
    for_each_group(setup.bands, [&]<class V>(V, size_t phase) {
        const V newest = kIsLegacy
                             ? simd::reverse(simd::load<V>(in + mirrored<V>(phase, setup.bands)))
                             : simd::load<V>(in + phase);
        const Folded<V> sums =
            window.fold(phase, newest * kAnalysisGain, taps<V>(setup.prototype, phase));
        const auto folded =
            kIsLegacy ? Planar<V>{sums.even, sums.odd} : Planar<V>{sums.odd, sums.even};
        (folded * Planar<V>::load_twiddles(setup.twiddles, phase)).store(setup.work + phase);
    });
    forward_fft_scaled(setup.pair, setup.work + setup.bands, setup.work,
                       static_cast<int>(setup.bands));
}

struct SynthesisVariant {
    // On the way from the bands to the FFT.
    Turn even_bands = Turn::conj;
    Turn odd_bands = Turn::none;
    // The twiddled result is turned and conjugated; then the even segments take its real part and
    // the odd ones its imaginary part.
    int quarter_turns = 0;
    bool conjugate = false;
    bool segments_reversed = false;
    // Whether the result, and the output, run against the phases of the prototype.
    bool input_mirrored = false;
    bool output_mirrored = false;
};

constexpr SynthesisVariant kLegacy{
    .even_bands = Turn::j, .odd_bands = Turn::j_conj, .conjugate = true, .output_mirrored = true};
constexpr SynthesisVariant kLegacyExtraLatency{.even_bands = Turn::j_conj,
                                               .odd_bands = Turn::j,
                                               .quarter_turns = 3,
                                               .segments_reversed = true};
constexpr SynthesisVariant kSymmetric{.quarter_turns = 1};
template <int Turns>
constexpr SynthesisVariant kEven{.quarter_turns = Turns,
                                 .segments_reversed = true,
                                 .input_mirrored = true,
                                 .output_mirrored = true};

template <const SynthesisVariant& Variant>
void synthesise(const MfbSetup setup, float* history, float* out, const tqs_cplx* in)
{
    tqs_cplx* transformed = setup.work + setup.bands;
    bands_to_spectrum<Variant.even_bands, Variant.odd_bands>(setup.work, in, setup.bands);
    forward_fft(setup.pair, transformed, setup.work, static_cast<int>(setup.bands));

    for_each_group(setup.bands, [&]<class V>(V, size_t phase) {
        const size_t mirror = mirrored<V>(phase, setup.bands);
        const size_t index = Variant.input_mirrored ? mirror : phase;
        auto slot =
            Planar<V>::load(transformed + index) * Planar<V>::load_twiddles(setup.twiddles, index);
        if (Variant.input_mirrored) slot = slot.reversed();
        slot = slot.template turned<Variant.quarter_turns>();
        if (Variant.conjugate) slot = slot.conj();

        const V samples =
            kSynthesisGain *
            overlap_add<kMfbSegments>(history, phase, Folded<V>{slot.re, slot.im},
                                      taps<V, Variant.segments_reversed>(setup.prototype, phase));
        if (Variant.output_mirrored) {
            simd::store(out + mirror, simd::reverse(samples));
        } else {
            simd::store(out + phase, samples);
        }
    });
}

}  // namespace

uint32_t mfb_next_position(uint32_t position)
{
    return zep::ring_previous(position, uint32_t{kMfbHistorySlots});
}

void mfb_analyse_slot(const MfbSetup& setup, MfbAnalysis variant, float* history, uint32_t position,
                      tqs_cplx* out, const float* in)
{
    const tqs_cplx* spectrum = setup.work + setup.bands;
    if (variant == MfbAnalysis::legacy) {
        window_and_transform<MfbAnalysis::legacy>(setup, history, position, in);
        spectrum_to_bands<Turn::minus_j_conj, Turn::j>(out, spectrum, setup.bands);
    } else {
        window_and_transform<MfbAnalysis::plain>(setup, history, position, in);
        spectrum_to_bands<Turn::none, Turn::conj>(out, spectrum, setup.bands);
    }
}

void mfb_synthesise_slot(const MfbSetup& setup, MfbSynthesis variant, float* history, float* out,
                         const tqs_cplx* in)
{
    switch (variant) {
        case MfbSynthesis::legacy: return synthesise<kLegacy>(setup, history, out, in);
        case MfbSynthesis::legacy_extra_latency:
            return synthesise<kLegacyExtraLatency>(setup, history, out, in);
        case MfbSynthesis::symmetric: return synthesise<kSymmetric>(setup, history, out, in);
        case MfbSynthesis::even_0: return synthesise<kEven<0>>(setup, history, out, in);
        case MfbSynthesis::even_1: return synthesise<kEven<1>>(setup, history, out, in);
        case MfbSynthesis::even_2: return synthesise<kEven<2>>(setup, history, out, in);
        case MfbSynthesis::even_3: return synthesise<kEven<3>>(setup, history, out, in);
    }
}

}  // namespace tqs
