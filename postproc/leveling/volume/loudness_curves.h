// The volume block's model of hearing: one curve per band from level to specific loudness.
//
// Levels here are sound-pressure levels in the level unit. Loudness is logarithmic, and each
// doubling of it adds kLoudnessPerDoubling.
#pragma once

#include "postproc/leveling/bands/band_vector.h"

namespace nuv {

inline constexpr float kLoudnessPerDoubling = 0.042955305f;

// The model's values stay inside -kAlmostOne..kAlmostOne, and its smoothers' weights add up to it.
inline constexpr float kAlmostOne = 0.9999999f;
inline constexpr float kNoLoudness = -kAlmostOne;

// Where each band's curve starts. This level and all below it have kNoLoudness.
inline constexpr BandValues kCurveBases = [] {
    BandValues bases = uniform_bands(-0.4f);
    bases[0] = -0.25f;
    bases[1] = -0.3f;
    bases[2] = bases[3] = -0.35f;
    return bases;
}();

// Level to loudness. Levels above 1 count as 1.
BandVector NUV_TVOX_PVT_volume_curve_interp(const BandVector& levels);

// The levels at which the bands are louder by `gain_offset` plus their own `gains`, both on the
// loudness scale, and then raised by the level `level_offset`.
BandVector NUV_TVOX_PVT_volume_curve_lookup(float gain_offset, float level_offset,
                                            const BandVector& levels, const BandVector& gains);

}  // namespace nuv
