// Operations on the speaker gains of one object.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

namespace omc {

inline void scale_gains(std::span<float> gains, float factor)
{
    for (float& gain : gains) gain *= factor;
}

// Scales to unit energy; silence stays silent.
inline void zep_omc_int_renderer_normalize_by_energy(std::span<float> gains)
{
    constexpr double kSmallestNorm = 1e-5;
    double energy = 0;  // wide enough for the square of any float
    for (const double gain : gains) energy += gain * gain;
    const double norm = std::max(std::sqrt(energy), kSmallestNorm);
    for (float& gain : gains) gain = std::min(static_cast<float>(gain / norm), 1.0f);
}

}  // namespace omc
