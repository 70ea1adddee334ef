// The end of the chain: it spends what is left of the block's gain budget, shapes and regulates the
// output channels band by band, and renders them to PCM.
#pragma once

#include "postproc/core/chain.h"

namespace nuv {

void run_output_tail(Chain& chain, Block& block, const LastBlock& last, nuv_tvox_pcm_block& pcm);

}  // namespace nuv
