#include "postproc/base/filterbank/subband_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/cplx.h"
#include "postproc/base/rate_config.h"

namespace nuv {
namespace {

// Reconstruction, which the signal-path tests cover, holds for any order within a QMF band. The
// band tables rely on more: that each sub-band holds the frequency they give it.
TEST(SubbandSplit, EachSubBandPicksTheFrequencyOfItsPosition)
{
    constexpr unsigned kQmfBandOf[kHybridSubBands] = {0, 0, 0, 0, 0, 1, 0, 0,
                                                      1, 0, 1, 2, 1, 2, 2, 2};
    for (unsigned band = 0; band < kHybridSubBands; ++band) {
        const bool is_mirrored = band == 1 || band == 3;
        const double turn = std::numbers::pi * kHybridBandPositions[band] / (is_mirrored ? -8 : 8);

        nuv_tvox_subband_split split;
        NUV_TVOX_PVT_subband_split_init(split);
        tqs_cplx out[kHybridSubBands];
        for (int slot = 0; slot < 20; ++slot) {
            tqs_cplx in[kSplitQmfBands] = {};
            in[kQmfBandOf[band]] = {float(std::cos(turn * slot)), float(std::sin(turn * slot))};
            NUV_TVOX_PVT_subband_split_process(split, NUV_TVOX_PVT_split_taps_11, 11, out, in);
        }
        const tqs_cplx* strongest =
            std::max_element(out, out + kHybridSubBands,
                             [](auto a, auto b) { return tqs::power(a) < tqs::power(b); });
        EXPECT_EQ(strongest - out, band);
    }
}

}  // namespace
}  // namespace nuv
