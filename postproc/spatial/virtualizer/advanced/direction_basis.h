// The functions of direction over which the advanced virtualizer's head is described. They span the
// polynomials up to degree 5 on the unit sphere.
#pragma once

#include <array>
#include <cstddef>

#include "postproc/spatial/geometry/position.h"

namespace nuv {

inline constexpr size_t kBasisSize = 36;
using Basis = std::array<float, kBasisSize>;

constexpr Basis NUV_TVOX_PVT_advvirt_direction_basis(Direction direction)
{
    const float x = direction.front, y = direction.left, z = direction.up;
    const float x2 = x * x, y2 = y * y, xy = x * y;
    const float x4 = x2 * x2, y4 = y2 * y2, x2y2 = x2 * y2;
    // clang-format off
    return {
        1,
        x, y, z,
        x2 - 1.0f / 3, xy, x * z, y2 - 1.0f / 3, y * z,
        (x2 - 0.6f) * x, (x2 - 0.2f) * y, (x2 - 0.2f) * z, (y2 - 0.2f) * x, xy * z,
        (y2 - 0.6f) * y, (y2 - 0.2f) * z,
        x4 - 0.2f, x2 * xy, x2 * x * z, x2y2 - 1.0f / 15, x2 * y * z, xy * y2, x * y2 * z,
        y4 - 0.2f, y2 * y * z,
        (x4 - 3.0f / 7) * x, (x4 - 3.0f / 35) * y, (x4 - 3.0f / 35) * z, (x2y2 - 3.0f / 35) * x,
        x2 * xy * z, (x2y2 - 3.0f / 35) * y, (x2y2 - 1.0f / 35) * z, (y4 - 3.0f / 35) * x,
        xy * y2 * z, (y4 - 3.0f / 7) * y, (y4 - 3.0f / 35) * z,
    };
    // clang-format on
}

}  // namespace nuv
