/*
 * Measures the powers of a channel pair and how its channels relate within a band, and supplies
 * the poles that smooth these figures from block to block. measure_pair keeps a separate double
 * sum for each slot and narrows to float only when the slots are added up. The poles are worked
 * out at compile time and picked by rate family.
 */
#include "postproc/spatial/upmix/pair/statistics.h"

#include "common/const_math.h"
#include "dsp/simd.h"

namespace nuv {
namespace {

// The time constant falls by 4 ms per band: band 0 has 99 ms, band 10 has 59 ms. A block's length
// in seconds depends on the base rate, hence one row per family.
constexpr auto kSmoothing = zep::ct::table<PerBand<OnePole>, kRateFamilies>([](int family) {
    const double block_seconds = double{kBaseBlockFrames} / kBaseRates[static_cast<size_t>(family)];
    return zep::ct::table<OnePole, kMaxAnalysisBands>(
        [&](int band) { return one_pole(zep::ct::exp(-block_seconds / (0.099 - 0.004 * band))); });
});

// One sum per slot, a slot to a lane, each summed over the bins in order.
using SlotSums = simd::f64x4;
static_assert(kSlotsPerBlock == simd::lanes<simd::f32x4>);

float total(SlotSums sums)
{
    return static_cast<float>((sums[0] + sums[1]) + (sums[2] + sums[3]));
}

// The four slots of one bin, widened.
struct BinSlots {
    SlotSums re;
    SlotSums im;

    explicit BinSlots(const tqs_cplx* slots)
    {
        const auto low = simd::load<simd::f32x4>(slots);
        const auto high = simd::load<simd::f32x4>(slots + 2);
        re = simd::widen(simd::evens(low, high));
        im = simd::widen(simd::odds(low, high));
    }
};

}  // namespace

PairStatistics measure_pair(const BinMajorPair& pair, BinRange bins)
{
    SlotSums left_power{}, right_power{}, cross_re{}, cross_im{};
    for (size_t bin = bins.begin; bin < bins.end; ++bin) {
        const BinSlots left(pair.left.bin(bin));
        const BinSlots right(pair.right.bin(bin));
        left_power += left.re * left.re + left.im * left.im;
        right_power += right.re * right.re + right.im * right.im;
        cross_re += left.re * right.re + left.im * right.im;
        // The imaginary part of L times the conjugate of R. With L = j and R = 1 it is 1, so a
        // left channel a quarter turn ahead gives a positive quadrature. An empty range leaves all
        // four results at zero.
        cross_im += left.im * right.re - left.re * right.im;
    }
    const float left = total(left_power);
    const float right = total(right_power);
    return {left + right, left - right, 2 * total(cross_re), 2 * total(cross_im)};
}

const PerBand<OnePole>& statistics_smoothing(const RateConfig& rate)
{
    return kSmoothing[rate.family_index()];
}

}  // namespace nuv
