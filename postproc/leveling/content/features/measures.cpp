/*
 * Measures how far the loud values of a series stand above the quiet ones, as a scaled logarithm.
 * `values` must not be empty.
 */
#include "postproc/leveling/content/features/measures.h"

#include <algorithm>

namespace nuv {

float mi_contrast(std::span<const float> values, float floor, float least_range)
{
    float least = values[0];
    float most = values[0];
    for (const float value : values) {
        least = std::min(least, value);
        most = std::max(most, value);
    }
    if (!(most > least + least_range)) return 0;

    // Rounding must not push a limit past the extreme that it is to include.
    const float top = std::min(0.8f * most + 0.2f * least, most);
    // For 1, 2, 9, 10 the limits are 8.2 and 2.8, the means 9.5 and 1.5, and without a floor the
    // result is ln(9.5 / 1.5) / 32, about 0.058. As each limit includes its extreme, neither count
    // is 0.
    const float bottom = std::max(0.2f * most + 0.8f * least, least);
    float top_sum = 0;
    float top_count = 0;
    float bottom_sum = 0;
    float bottom_count = 0;
    for (const float value : values) {
        const auto in_top = static_cast<float>(value >= top);
        const auto in_bottom = static_cast<float>(value <= bottom);
        top_sum += in_top * value;
        top_count += in_top;
        bottom_sum += in_bottom * value;
        bottom_count += in_bottom;
    }
    const float ratio = (floor + bottom_sum / bottom_count) / (floor + top_sum / top_count);
    return ratio == 1 ? 0 : -kLn2 * kMiLogScale * mi_log2(ratio);
}

}  // namespace nuv
