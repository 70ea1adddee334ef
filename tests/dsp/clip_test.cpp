/*
 * Checks the scalar and four-lane forms of the clipper against the same table, infinities
 * included.
 */
#include "dsp/clip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tqs {
namespace {

TEST(Clip, KeepsFullScaleAndCutsWhatIsBeyond)
{
    // 1.0000001f is stored as the next float above 1, so even the smallest excess is cut.
    const float in[] = {0.0f, -0.5f, 1.0f, -1.0f, 1.0000001f, -3.0f, INFINITY, -INFINITY};
    const float out[] = {0.0f, -0.5f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f};
    for (size_t i = 0; i < std::size(in); i += 4) {
        const simd::f32x4 clipped = clip_to_full_scale(simd::load<simd::f32x4>(in + i));
        for (size_t lane = 0; lane < 4; ++lane) {
            EXPECT_EQ(clip_to_full_scale(in[i + lane]), out[i + lane]) << in[i + lane];
            EXPECT_EQ(clipped[lane], out[i + lane]) << in[i + lane];
        }
    }
}

}  // namespace
}  // namespace tqs
