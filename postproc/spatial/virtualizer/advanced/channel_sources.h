// Places the channels of a layout as sources of the advanced renderer.
#pragma once

#include "postproc/base/block.h"
#include "postproc/spatial/virtualizer/advanced/renderer.h"

namespace nuv {

enum class Playback { headphones, speakers };

// The configuration's three selectors are the zones of the front pair, the centre and the rest.
PerChannel<nuv_tvox_advvirt_speaker> describe_channels(ChannelLayout layout, unsigned channels,
                                                       Playback playback,
                                                       const nuv_tvox_adv_render_config& config);

// Renders the hybrid bands of a block of at least 5.1 to two channels.
void render_channels(nuv_tvox_advvirt_handle& renderer, const nuv_tvox_advvirt_tuning& tuning,
                     Playback playback, const nuv_tvox_adv_render_config& config, Block& block);

}  // namespace nuv
