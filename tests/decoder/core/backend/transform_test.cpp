/*
 * Checks the inverse transforms, the window and the overlap-add against a forward MDCT and against
 * each other. Coefficients pass through the inverse transform in place, and the decode step then
 * joins each block with the delay line left by the one before. Blocks must therefore go through in
 * order with one delay buffer per channel.
 */
#include "decoder/core/backend/transform.h"

#include <gtest/gtest.h>

#include "decoder/core/backend/window.h"
#include "tests/support/measure.h"
#include "tests/support/signals.h"
#include "tests/support/stream/mdct.h"

namespace test {
namespace {

using namespace omc;

Signal transformed(Signal coefficients, bool is_short, int gainrng = 0)
{
    Signal work(kBlockBins);
    zep_omc_int_xfmd_imdct(select_transforms(), is_short, work.data(), coefficients.data(),
                           gainrng);
    return coefficients;
}

TEST(Transform, WindowHasTheStandardsValues)
{
    EXPECT_NEAR(zep_omc_int_zep_window[0], 0.00014, 5e-6);
    EXPECT_NEAR(zep_omc_int_zep_window[64], 0.14152, 5e-6);
    EXPECT_NEAR(zep_omc_int_zep_window[127], 0.70269, 5e-6);
}

TEST(Transform, ReconstructsAcrossEveryChangeOfBlockLength)
{
    const Signal input = noise(7 * kBlockBins, 0.5);
    ForwardMdct forward;
    Signal delay(kOverlapLength);
    Signal output(input.size());
    size_t start = 0;
    // The sequence contains all four pairs of neighbouring lengths: long to long, long to short,
    // short to short and short to long.
    for (const bool is_short : {false, false, true, true, false, true, false}) {
        TimeBlock samples{};
        std::copy_n(&input[start], kBlockBins, samples.begin());
        const Spectrum spectrum = forward.next(samples, is_short);
        const Signal values = transformed({spectrum.begin(), spectrum.end()}, is_short);
        zep_omc_int_woad_decode(values.data(), delay.data(), &output[start]);
        start += kBlockBins;
    }
    // The output comes at half scale and one block late, as a block is complete only after the
    // next one has been overlapped with it.
    EXPECT_LT(max_difference(after(scaled(output, 2), kBlockBins), input), 1e-5);
}

TEST(Transform, LfePathIsTheLongOneOnTheFirstEightCoefficients)
{
    Signal values = noise(kBlockBins, 0.1);
    // The LFE call gets noise in all coefficients, so a match with this copy, zero from the ninth
    // on, proves that it ignores the rest.
    Signal lowest(kBlockBins);
    std::copy_n(values.begin(), 8, lowest.begin());
    Signal work(kBlockBins);
    zep_omc_int_xfmd_lfe_imdct(work.data(), values.data());
    EXPECT_LT(max_difference(values, transformed(lowest, false)), 1e-5);
}

TEST(Transform, ClipsUnlessShortBlocksHaveHeadroom)
{
    const Signal loud = noise(kBlockBins, 1);
    // A long block clips even with a gainrng of 3. A short one clips at 1 but passes peaks above 2
    // when gainrng is 2, and then the overlap-add has to do the clipping.
    EXPECT_EQ(peak(transformed(loud, false, 3)), 1);
    EXPECT_EQ(peak(transformed(loud, true, 1)), 1);
    const Signal unclipped = transformed(loud, true, 2);
    EXPECT_GT(peak(unclipped), 2);

    Signal delay(kOverlapLength);
    Signal pcm(kBlockBins);
    zep_omc_int_woad_decode(unclipped.data(), delay.data(), pcm.data());
    EXPECT_EQ(peak(pcm), 1);
}

}  // namespace
}  // namespace test
