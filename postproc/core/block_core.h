// One block's way through the chain.
#pragma once

#include "postproc/core/chain.h"

namespace nuv {

// Takes block.signal as the analysis left it and renders it into the channels of `pcm`.
void NUV_TVOX_PVT_block_process(Chain& chain, Block& block, nuv_tvox_pcm_block& pcm);

}  // namespace nuv
