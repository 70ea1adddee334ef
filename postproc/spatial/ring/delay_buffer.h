// The ring component that holds one slot of complex bands per channel.
#pragma once

#include <cstdint>

#include "postproc/base/band_buffer.h"
#include "postproc/spatial/ring/component.h"

namespace nuv {

struct nuv_tvox_delay_buffer_params {
    uint32_t channels;
    uint32_t length;  // complex values per channel
};

struct nuv_tvox_delay_buffer {
    tqs_cplx* const* channels;
    uint32_t channels_in_use;
};

size_t NUV_TVOX_PVT_delay_buffer_query_mem(const nuv_tvox_delay_buffer_params& params);

// `memory` is 8-byte aligned. The record is at its start and has no channel in use.
nuv_tvox_delay_buffer& NUV_TVOX_PVT_delay_buffer_init(const nuv_tvox_delay_buffer_params& params,
                                                      void* memory);

void NUV_TVOX_PVT_delay_buffer_copy(const nuv_tvox_delay_buffer_params& params,
                                    const nuv_tvox_delay_buffer& source,
                                    nuv_tvox_delay_buffer& destination);

// Only the channel count of `pattern` is read.
void NUV_TVOX_PVT_delay_buffer_clear(const nuv_tvox_delay_buffer_params& params,
                                     const nuv_tvox_delay_buffer& pattern,
                                     nuv_tvox_delay_buffer& destination);

// One channel of one slot of hybrid bands, and the list that has this as its only component.
inline constexpr nuv_tvox_delay_buffer_params kSlotBufferParams{1, kHybridSlotStride};
extern const ComponentList kSlotBufferList;

}  // namespace nuv
