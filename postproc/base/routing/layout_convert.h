// Folds a band buffer into a layout with as many channels or fewer, in place.
#pragma once

#include "postproc/base/band_buffer.h"
#include "postproc/base/call_input.h"

namespace nuv {

enum class DownmixVariant {
    plain,
    // For a matrix decoder downstream: the surrounds reach the stereo pair in antiphase, a back
    // pair is spread over both surrounds, and folding heights does not lower the ear level.
    phase_matrixed,
};

// The source layout follows from the buffer's channel count and `source_heights`, the target from
// `target_count` and `target_heights`. The buffer ends up with `target_count` channels in any
// case; a pair of layouts with no conversion between them changes nothing else. The downmix gains
// matter only on the way to stereo or mono.
void NUV_TVOX_PVT_layout_convert(nuv_tvox_band_buffer& bands, unsigned target_count,
                                 DownmixVariant variant, unsigned source_heights,
                                 unsigned target_heights, const DownmixGains& downmix = {});

// Converts both buffers of a block and relabels it. No channel is known to be silent afterwards,
// except an LFE that was and is still there.
void convert_block(nuv_tvox_block_record& block, ChannelLayout target,
                   DownmixVariant variant = DownmixVariant::plain,
                   const DownmixGains& downmix = {});

// Folds the four height channels from `first_height` on into L, R, Ls and Rs.
void NUV_TVOX_PVT_layout_convert_helper(const nuv_tvox_band_buffer& bands, unsigned first_height,
                                        DownmixVariant variant);

// Moves the channel pair at `from` to `to` and leaves silence behind.
void NUV_TVOX_PVT_layout_convert_copy(const nuv_tvox_band_buffer& bands, unsigned from,
                                      unsigned to);

}  // namespace nuv
