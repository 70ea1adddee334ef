/*
 * Holds a sub-band's recent slots at a level set by an envelope, upsamples them through a ten-slot
 * complex filter, sums weighted powers of the result and scales the sum back by the envelope.
 * Every add_to takes in a block first, so it must run once per block and in order, or the history
 * and the envelope no longer follow the audio.
 */
#include "postproc/spatial/bass/inline_harmonics.h"

#include <algorithm>
#include <cmath>

#include "dsp/groups.h"
#include "postproc/base/follower.h"

namespace nuv {
namespace {

using simd::f32v;
using Samples = tqs::Planar<f32v>;

// The envelope catches up faster once it has fallen to half the signal.
constexpr OnePole kEnvelopeSlow{0.87517333f, 0.124826685f};
constexpr OnePole kEnvelopeFast{0.765928328f, 0.234071657f};
// Bounds the gain in silence: 2 / 2^-16 is 131072, where an envelope of 0 would divide by zero.
constexpr float kLowestEnvelope = 0x1p-16f;
constexpr float kNormalisedEnvelope = 2;

// The samples from `phase` on of the slot whose source value `now` points at.
ZEP_INLINE Samples interpolate(const tqs_cplx* now, size_t phase)
{
    // Two sums, so that neither waits for the other.
    Samples from_re{};
    Samples from_im{};
    for (size_t lag = kBassFilterSlots; lag-- > 0;) {
        const size_t tap = lag * kBassOversampling + phase;
        const f32v tap_re = simd::load(&vbass_inline_tables.interpolator_re[tap]);
        const f32v tap_im = simd::load(&vbass_inline_tables.interpolator_im[tap]);
        const f32v re = simd::splat((now - lag)->re);
        const f32v im = simd::splat((now - lag)->im);
        from_re = {simd::mul_add(re, tap_re, from_re.re), simd::mul_add(re, tap_im, from_re.im)};
        from_im = {simd::mul_add(im, tap_re, from_im.re), simd::mul_add(im, tap_im, from_im.im)};
    }
    // Joins the halves of the complex product: the sum from the imaginary inputs still has to be
    // multiplied by i, which swaps its parts and negates one.
    return {from_re.re - from_im.im, from_re.im + from_im.re};
}

ZEP_INLINE Samples weigh_powers(Samples source, std::span<const float> weights)
{
    Samples power = source;
    Samples sum{};
    for (const float weight : weights) {
        // Multiplying before weighing gives the first weight the square and the second the cube.
        // Without weights the sum stays zero.
        power = power * source;
        sum = {sum.re + power.re * weight, sum.im + power.im * weight};
    }
    return sum;
}

ZEP_INLINE void add_scaled(float* sum, f32v values, float gain)
{
    simd::store(sum, simd::load(sum) + values * gain);
}

}  // namespace

void SubBandHarmonics::take_in(const Slots& source)
{
    const float magnitude = std::sqrt(tqs::power(source.back()));
    // At an envelope of 0.3, a magnitude of 0.5 takes the slow pole, since 0.3 > 0.25, and one of
    // 0.8 takes the fast pole.
    const OnePole& follower = envelope_ > magnitude / 2 ? kEnvelopeSlow : kEnvelopeFast;
    envelope_ = simd::max(follower.step(envelope_, magnitude), kLowestEnvelope);

    const float gain = kNormalisedEnvelope / envelope_;
    // The slots that stay keep the gain of their own block; only the new ones get this one.
    auto newest = std::shift_left(history_.begin(), history_.end(), kSlotsPerBlock);
    for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) newest[slot] = source[slot] * gain;
}

void SubBandHarmonics::add_to(BassSignal& sum, const Slots& source, std::span<const float> weights)
{
    take_in(source);
    for (size_t sample = 0; sample < kBassSamplesPerBlock; sample += simd::kLanes) {
        // Sample 0 points at index 9, so its longest lag, 9, reads index 0. Sample 8 moves on to
        // index 10.
        const tqs_cplx* now = &history_[kBassFilterSlots - 1 + sample / kBassOversampling];
        const Samples harmonics =
            weigh_powers(interpolate(now, sample % kBassOversampling), weights);
        add_scaled(&sum.re[sample], harmonics.re, envelope_);
        add_scaled(&sum.im[sample], harmonics.im, envelope_);
    }
}

}  // namespace nuv
