// One block of planar PCM on its way out.
#pragma once

#include "postproc/base/dimensions.h"

namespace nuv {

// A view of memory owned elsewhere.
struct nuv_tvox_pcm_block {
    unsigned channel_count = 0;
    unsigned length = 0;  // samples per channel
    PerChannel<float*> channels{};
};

}  // namespace nuv
