// The advanced virtualizer's renderer: up to twelve channels, each a source at a position, to two
// ears, with a room that the far sources share.
#pragma once

#include "postproc/spatial/virtualizer/advanced/source_filters.h"
#include "postproc/spatial/virtualizer/advanced/zones.h"

namespace nuv {

inline constexpr size_t kRendererBytes = 105744;

struct nuv_tvox_advvirt_state {
    // Until these are configured, the model's own hold.
    std::optional<RoomValues> room_values;
    std::optional<bool> rendering_flag;  // the room stops once nothing has fed it for long

    unsigned channel_count = 0;
    SourceFilters sources;

    uint32_t settled_slots = 0;  // since there last was a far source
    unsigned room_bins = 0;
    RoomRings room_lines{};
    RoomFilters room{};
};

struct nuv_tvox_advvirt_handle {
    bool reset_requested = true;  // the next block starts from silence and reads the tuning anew
    nuv_tvox_advvirt_state state;
};

// `memory` has kRendererBytes.
nuv_tvox_advvirt_handle& NUV_TVOX_PVT_advvirt_init(void* memory);

// Requests a reset.
void configure_renderer(nuv_tvox_advvirt_handle& renderer,
                        const nuv_tvox_adv_render_config& config);

// Renders the first `channels` channels, or none if the buffer has fewer, and leaves the two ears
// in their place. `sources` has one record per channel. It and `orientation` may be null for no
// change.
void NUV_TVOX_PVT_advvirt_process(nuv_tvox_advvirt_handle& renderer,
                                  const nuv_tvox_advvirt_tuning& tuning,
                                  nuv_tvox_band_buffer& bands, unsigned channels,
                                  const nuv_tvox_advvirt_speaker* sources,
                                  const Orientation* orientation);

}  // namespace nuv
