/*
 * Builds the window tables at compile time and overlap-adds transform values into samples. All the
 * tables come from kWindow, so they stay consistent with one another. For each block, the outer
 * quarters of the new values are combined with the half block kept in `delay`, and then the new
 * middle half replaces it. A channel's blocks must therefore pass through in order, once each.
 */
#include "decoder/core/backend/window.h"

#include "common/const_math.h"
#include "decoder/core/backend/base/sample_block.h"

namespace omc {
namespace {

namespace ct = zep::ct;

constexpr double bessel_i0(double x)
{
    double sum = 1;
    double term = 1;
    // Each term of the power series follows from the last by the factor x² / (4 · order²).
    for (int order = 1; order < 50; ++order) sum += term *= x * x / (4 * order * order);
    return sum;
}

constexpr std::array<float, kBlockBins> kaiser_bessel_derived(double alpha)
{
    std::array<double, kBlockBins + 1> area{};
    double sum = 0;
    // Takes 257 points, one more than the window has. As they are symmetric, area[i] and area[255
    // - i] add up to `sum`, so the squares of a weight and its mirror image add up to one.
    for (int i = 0; i <= kBlockBins; ++i) {
        const double from_centre = 2.0 * i / kBlockBins - 1;
        area[i] = sum += bessel_i0(alpha * ct::kPi * ct::sqrt(1 - from_centre * from_centre));
    }
    return ct::table<float, kBlockBins>([&](int i) { return ct::sqrt(area[i] / sum); });
}

constexpr auto kWindow = kaiser_bessel_derived(5);

// The weights of a sample and of its mirror image, both in the order that vectors load them.
alignas(32) constexpr auto zep_omc_int_window_fwd_neon =
    ct::table<float, kOverlapLength>([](int i) { return kWindow[i]; });
alignas(32) constexpr auto zep_omc_int_window_rev_neon =
    ct::table<float, kOverlapLength>([](int i) { return kWindow[kBlockBins - 1 - i]; });

}  // namespace

constexpr std::array<float, kBlockBins> zep_omc_int_zep_window = kWindow;

alignas(32) constexpr std::array<float, kBlockBins> zep_omc_int_window2interleaved_f =
    ct::table<float, kBlockBins>([](int i) {
        // Starts close to one at index 0 and falls to almost zero at 255.
        const float falling = kWindow[kBlockBins - 1 - i];
        return falling * falling;
    });

void zep_omc_int_woad_decode(const float* cur, float* delay, float* pcm)
{
    using namespace simd;
    constexpr size_t kQuarter = kBlockBins / 4;

    // Rotates the aliased halves of this block and the last into a sample and its mirror image.
    const auto rotate = [&](size_t at, f32v current, f32v previous) {
        // `at` covers samples 0 to 127 while the mirror position fills 255 down to 128, so each
        // call writes two vectors.
        const size_t mirror = kBlockBins - kLanes - at;
        const f32v rising = load(&zep_omc_int_window_fwd_neon[at]);
        const f32v falling = load(&zep_omc_int_window_rev_neon[at]);
        store(pcm + at, clip_to_full_scale(mul_add(rising, current, falling * previous)));
        store(pcm + mirror,
              reverse(clip_to_full_scale(mul_add(rising, previous, -falling * current))));
    };
    for (size_t i = 0; i < kQuarter; i += kLanes) {
        // Sample 2i draws on -cur[192 + i] and sample 2i + 1 on cur[63 - i]; `delay` is read
        // likewise from its two ends.
        const f32v current_even = -load(cur + 3 * kQuarter + i);
        const f32v current_odd = reverse(load(cur + kQuarter - kLanes - i));
        const f32v previous_even = -load(delay + i);
        const f32v previous_odd = reverse(load(delay + kOverlapLength - kLanes - i));
        rotate(2 * i, zip_low(current_even, current_odd), zip_low(previous_even, previous_odd));
        rotate(2 * i + kLanes, zip_high(current_even, current_odd),
               zip_high(previous_even, previous_odd));
    }
    // Has to follow the loop, which still needs the old contents of `delay`.
    std::copy_n(cur + kQuarter, kOverlapLength, delay);
}

}  // namespace omc
