// The filters that take the inline variant up to its sample rate and back to QMF bands.
#pragma once

#include <array>

#include "postproc/spatial/bass/inline_signal.h"

namespace nuv {

inline constexpr unsigned kBassFilterSlots = 10;
inline constexpr unsigned kBassFilterTaps = kBassFilterSlots * kBassOversampling;

struct nuv_tvox_vbass_inline_tables {
    // An 8-band analysis, in the layouts of zepdec/dsp/modulated_filterbank.h.
    std::array<float, kBassFilterTaps> prototype;
    std::array<float, 2 * kBassOversampling> twiddles;
    // The complex synthesis filter of its band 0.
    std::array<float, kBassFilterTaps> interpolator_re;
    std::array<float, kBassFilterTaps> interpolator_im;
};

extern const nuv_tvox_vbass_inline_tables vbass_inline_tables;

}  // namespace nuv
