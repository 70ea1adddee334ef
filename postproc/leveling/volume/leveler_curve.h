// The leveler's compression curves: the presets of each amount, and those made from a DRC profile.
#pragma once

#include "postproc/leveling/volume/band_smoothers.h"
#include "zepdec/postproc/types.h"

namespace nuv {

// The gain for a loudness that counts from the target, both on the loudness scale. It is 0 in the
// null band; on either side a knee leads to a straight line, which is held beyond a limit.
struct nuv_tvox_leveler_curve {
    struct Side {
        float knee_start;  // the edge of the null band
        float knee_end;
        float limit;
        // By the distance from knee_start.
        float knee_slope;
        float knee_curvature;
        float line_intercept;
        float line_slope;
    };
    Side cut;    // above the null band
    Side boost;  // below it

    // V is float or Quad.
    template <class V>
    ZEP_INLINE V gain(V loudness) const
    {
        const V high = simd::min(loudness, simd::splat<V>(cut.limit));
        const V low = simd::max(high, simd::splat<V>(boost.limit));
        const V boosted = low <= boost.knee_end ? line(boost, low) : knee(boost, low);
        const V uncut = high > boost.knee_start ? V{} : boosted;
        return high > cut.knee_end     ? line(cut, high)
               : high > cut.knee_start ? knee(cut, high)
                                       : uncut;
    }

private:
    template <class V>
    static ZEP_INLINE V line(const Side& side, V loudness)
    {
        return side.line_intercept + side.line_slope * loudness;
    }

    template <class V>
    static ZEP_INLINE V knee(const Side& side, V loudness)
    {
        const V distance = loudness - side.knee_start;
        return distance * (side.knee_slope + distance * side.knee_curvature);
    }
};

// By the leveler amount, 0 to 10. The primary curve acts on the loudness of the programme, the
// secondary one on what that leaves of the momentary loudness.
const nuv_tvox_leveler_curve& primary_curve(int32_t amount);
const nuv_tvox_leveler_curve& secondary_curve(int32_t amount);

// The secondary curve, which cuts as early and as hard as the primary one for as long as the
// programme loudness has not `adapted` (0 to 1).
nuv_tvox_leveler_curve blend_curves(const nuv_tvox_leveler_curve& primary,
                                    const nuv_tvox_leveler_curve& secondary, float adapted);

// A profile stands in for the secondary curve and has no primary one. A segment without width is
// flat, and time constants are limited to what the smoother can do. With the time scale of the
// rate, a time constant of t makes a half-life of t / ln 2.
nuv_tvox_leveler_curve profile_curve(const nuv_tvox_drc_profile& profile);
nuv_tvox_leveler_time_coefs profile_time_coefs(const nuv_tvox_drc_profile& profile,
                                               float time_scale);
float profile_target(const nuv_tvox_drc_profile& profile);

}  // namespace nuv
