// The sample rates that a head model can be made for.
#pragma once

#include "postproc/base/dimensions.h"

namespace nuv {

struct ModelRate {
    uint32_t hertz;
    std::array<float, kHybridSubBands> lfe_weights;  // a low-pass
};

// An unknown rate counts as 48 kHz.
const ModelRate& find_model_rate(uint32_t hertz);

}  // namespace nuv
