// One block's way through the chain: every stage it goes through, in order.
#pragma once

#include "postproc/core/chain.h"

namespace nuv {

// Analyses block `index` of the call into block.signal, renders it into the channels of `pcm` and
// writes them into `out`.
void NUV_TVOX_PVT_block_process(Chain& chain, Block& block, unsigned index, nuv_tvox_pcm_block& pcm,
                                const tqs_buffer& out);

}  // namespace nuv
