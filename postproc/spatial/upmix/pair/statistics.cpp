#include "postproc/spatial/upmix/pair/statistics.h"

#include "common/const_math.h"

namespace nuv {
namespace {

constexpr auto kSmoothing = zep::ct::table<PerBand<OnePole>, kRateFamilies>([](int family) {
    const double block_seconds =
        double{kSlotsPerBlock * kBaseQmfBands} / kBaseRates[static_cast<size_t>(family)];
    return zep::ct::table<OnePole, kMaxAnalysisBands>(
        [&](int band) { return one_pole(zep::ct::exp(-block_seconds / (0.099 - 0.004 * band))); });
});

// One sum per slot, so that the loop over the bins vectorises.
using SlotSums = std::array<double, kSlotsPerBlock>;

float total(const SlotSums& sums)
{
    return static_cast<float>((sums[0] + sums[1]) + (sums[2] + sums[3]));
}

}  // namespace

PairStatistics measure_pair(const BinMajorPair& pair, BinRange bins)
{
    SlotSums left_power{}, right_power{}, cross_re{}, cross_im{};
    for (size_t bin = bins.begin; bin < bins.end; ++bin) {
        const tqs_cplx* left = pair.left.bin(bin);
        const tqs_cplx* right = pair.right.bin(bin);
#pragma GCC unroll 1
        for (size_t slot = 0; slot < kSlotsPerBlock; ++slot) {
            const double left_re = left[slot].re, left_im = left[slot].im;
            const double right_re = right[slot].re, right_im = right[slot].im;
            left_power[slot] += left_re * left_re + left_im * left_im;
            right_power[slot] += right_re * right_re + right_im * right_im;
            cross_re[slot] += left_re * right_re + left_im * right_im;
            cross_im[slot] += left_im * right_re - left_re * right_im;
        }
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
