// The basic headphone virtualizer: fixed ear filters per loudspeaker, and a room.
#pragma once

#include "postproc/spatial/virtualizer/room/delay_network.h"

namespace nuv {

// Renders a block of at least 5.1 to the two ears.
void render_basic_headphone(nuv_tvox_delay_network& network, const RateConfig& rate,
                            int32_t source_distance, ChannelLayout layout,
                            nuv_tvox_band_buffer& bands);

}  // namespace nuv
