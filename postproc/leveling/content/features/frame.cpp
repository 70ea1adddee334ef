/*
 * Builds the magnitude spectrum of a mono downmix from sixteen slots. The accumulator adds up the
 * power of each slot, then takes roots and scales the result to block floating point, with an
 * exponent that MiSpectrum uses to restore the true scale. For stereo input it can also keep the
 * magnitudes and cross products of every slot for the binaural analysis.
 */
#include "postproc/leveling/content/features/frame.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "dsp/primitives/elementwise.h"
#include "dsp/simd.h"
#include "zepdec/dsp/vector.h"

namespace nuv {
namespace {

using simd::f32v;

// Every downmix is attenuated by this many bits, and by one more when it sums channels.
constexpr int kDownmixShift = 2;
// Limits the gain on near-silent frames; the exponent of a frame thus stays at 12 or below.
constexpr int kMaxFrameShift = 14;

using DownmixWeights = std::array<float, kMiMaxChannels>;
constexpr DownmixWeights kPlainSum{0.25f, 0.25f, 0};
constexpr DownmixWeights kFrontMix{0.125f, 0.125f, 0.3535f};
constexpr DownmixWeights kCentreMix{0, 0, 0.25f};

// The loops step by whole vectors, so a remainder would make the last one run past the arrays.
static_assert(kHybridSlotStride % simd::kLanes == 0);

struct SplitComplex {
    f32v re;
    f32v im;

    f32v power() const { return re * re + im * im; }
};

// Reads simd::kLanes interleaved complex values and parts them into real and imaginary vectors.
ZEP_INLINE SplitComplex load_split(const tqs_cplx* values)
{
    const f32v low = simd::load(values);
    const f32v high = simd::load(values + simd::kLanes / 2);
    return {simd::evens(low, high), simd::odds(low, high)};
}

void take_roots(MiBands& values)
{
    for (float& value : values) value = std::sqrt(value);
}

void capture_slot(const MiSlotView& view, MiCapturedSlot& out)
{
    for (size_t band = 0; band < kHybridSlotStride; band += simd::kLanes) {
        const SplitComplex left = load_split(view.channels[0] + band);
        const SplitComplex right = load_split(view.channels[1] + band);
        // The magnitude fields hold powers until the roots are taken after the loop.
        simd::store(&out.left_magnitude[band], left.power());
        simd::store(&out.right_magnitude[band], right.power());
        simd::store(&out.cross_re[band], left.re * right.re + left.im * right.im);
        simd::store(&out.cross_im[band], left.im * right.re - left.re * right.im);
    }
    take_roots(out.left_magnitude);
    take_roots(out.right_magnitude);
}

}  // namespace

MiSpectrum::MiSpectrum(const nuv_tvox_mi_frame& frame)
    : total(frame.sum * tqs::power_of_two(nuv_tvox_mi_frame::kSumShift - frame.exponent)),
      exponent(frame.exponent)
{
    tqs_vec_LshlLIU_flex(magnitudes.data(), frame.magnitudes.data(), -exponent, kHybridSlotStride);
}

float MiSpectrum::sum(unsigned first, unsigned end) const
{
    return std::accumulate(magnitudes.begin() + first, magnitudes.begin() + end, 0.0f);
}

void nuv_tvox_mi_accumulator::add(const MiSlotView& view, nuv_tvox_mi_frame_slot& out)
{
    // Cleared at the start of a frame and not at its end, so `power` keeps the last frame until
    // the next slot.
    if (slot_count == 0) power = {};
    add_power(view);
    if (capture_enable && out.frame.capture && view.channel_count == 2) {
        capture_slot(view, (*out.frame.capture)[slot_count]);
    }

    // Any slot but the sixteenth withdraws the flag, so a frame must be taken before the next slot
    // is added.
    out.ready = ++slot_count == kMiSlotsPerFrame;
    if (!out.ready) return;
    close(view.channel_count, out.frame);
    slot_count = 0;
}

// Channels are mixed as complex values, so opposite phases cancel. Slots are averaged as powers,
// so they cannot cancel each other. channel_count must not exceed kMiMaxChannels.
void nuv_tvox_mi_accumulator::add_power(const MiSlotView& view)
{
    const DownmixWeights& weights = view.channel_count < kMiMaxChannels ? kPlainSum
                                    : downmix_mode == kFrontDownmix     ? kFrontMix
                                                                        : kCentreMix;
    for (size_t band = 0; band < kHybridSlotStride; band += simd::kLanes) {
        SplitComplex mix{};
        for (unsigned channel = 0; channel < view.channel_count; ++channel) {
            const SplitComplex value = load_split(view.channels[channel] + band);
            mix.re += weights[channel] * value.re;
            mix.im += weights[channel] * value.im;
        }
        simd::store(&power[band],
                    simd::load(&power[band]) + mix.power() * (1.0f / kMiSlotsPerFrame));
    }
}

void nuv_tvox_mi_accumulator::close(unsigned channel_count, nuv_tvox_mi_frame& frame) const
{
    const bool centre_only = channel_count >= kMiMaxChannels && downmix_mode != kFrontDownmix;
    // 1 if channels are summed, else 0. Stereo is stored as 0.25 * (L + R) with an exponent of -1
    // before the shift, and so reads back as 0.5 * (L + R).
    const int summing_shift = centre_only ? 0 : static_cast<int>(std::min(channel_count, 2u)) - 1;

    MiBands& magnitudes = frame.magnitudes = power;
    take_roots(magnitudes);
    const auto headroom = static_cast<int>(tqs_vec_UnormLU_flex(magnitudes.data(), kHybridBands));
    // For stereo the limit is 13: a headroom of 9 gives an exponent of 1 + 9 - 2 = 8, and one of
    // 20 gives 12.
    const int shift = std::min(headroom, kMaxFrameShift - summing_shift);

    // Summed before the magnitudes are shifted, so the factor has to include `shift`.
    frame.sum = std::accumulate(magnitudes.begin(), magnitudes.end(), 0.0f) *
                tqs::power_of_two(shift - nuv_tvox_mi_frame::kSumShift);
    frame.exponent = summing_shift + shift - kDownmixShift;
    tqs_vec_LshlLIU_inplace_flex(magnitudes.data(), shift, kHybridBands);
}

}  // namespace nuv
