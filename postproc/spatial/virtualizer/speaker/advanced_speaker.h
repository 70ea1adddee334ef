// The advanced speaker virtualizer: the binaural renderer, played over two loudspeakers through a
// crosstalk canceller.
#pragma once

#include "postproc/base/block.h"
#include "postproc/spatial/virtualizer/advanced/renderer.h"
#include "postproc/spatial/virtualizer/speaker/filter_set.h"

namespace nuv {

size_t advanced_speaker_scratch_size();

// Leaves two channels in the hybrid bands, and the layout that they were rendered from.
void render_advanced_speaker(nuv_tvox_advvirt_handle& renderer,
                             nuv_tvox_virtualizer_filter_set& set, Block& block);

}  // namespace nuv
