/*
 * Works out how a source looks from each ear: the basis of its direction, with which the caller
 * weighs the ear's responses, and the delay between the ears. A path is the straight way plus a
 * detour around the head, which is itself a dot product with that basis.
 */
#include "postproc/spatial/virtualizer/advanced/direction_model.h"

#include <algorithm>
#include <cmath>

namespace nuv {
namespace {

constexpr float kSecondsPerMetre = 0.0029129044f;

}  // namespace

float dot(const Basis& a, const Basis& b)
{
    simd::f32x4 sum{};
    for (size_t i = 0; i < kBasisSize; i += simd::lanes<simd::f32x4>) {
        sum += simd::load<simd::f32x4>(&a[i]) * simd::load<simd::f32x4>(&b[i]);
    }
    return simd::sum(sum);
}

EarView NUV_TVOX_PVT_advvirt_ear_basis(const nuv_tvox_advvirt_model& model, Position source,
                                       const EarScales& scales)
{
    const bool has_ears_apart = model.ear_offset != 0;
    // Converted from metres to units of position: 0.09 m at 1.5 m per unit gives 0.06.
    const float offset = model.ear_offset * scales.head_size / scales.distance;

    EarView view;
    PerEar<float> paths;
    for (unsigned ear = 0; ear < kEars; ++ear) {
        const Position from_ear{source.front, source.left + (ear == 0 ? -offset : offset),
                                source.up};
        view.bases[ear] =
            NUV_TVOX_PVT_advvirt_direction_basis(has_ears_apart ? direction_of(from_ear) : source);
        // The polynomial can dip below zero, but a detour must not shorten the path.
        const float around_head = std::max(dot(view.bases[ear], model.ears[ear].path), 0.0f);
        // Without an ear offset the straight parts are equal and cancel, so the detour alone makes
        // the delay.
        paths[ear] = (has_ears_apart ? from_ear.length() : 1) * scales.distance +
                     2 * model.path_scale * scales.head_size * around_head;
    }
    const float samples_per_metre =
        static_cast<float>(model.sample_rate) * kSecondsPerMetre * scales.delay;
    view.delay = samples_per_metre * std::abs(paths[0] - paths[1]) * scales.delay_weight;
    view.left_is_farther = paths[0] >= paths[1];
    return view;
}

}  // namespace nuv
