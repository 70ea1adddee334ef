/*
 * Carves the slot memory of a band buffer and clears, copies or scales a channel as one flat run
 * of floats, padding included.
 */
#include "postproc/base/band_buffer.h"

#include <algorithm>

#include "dsp/simd.h"

namespace nuv {

nuv_tvox_band_buffer carve_band_buffer(zep::Carver& memory, unsigned channels, unsigned bands)
{
    nuv_tvox_band_buffer buffer{channels, bands, slot_stride_for(bands)};
    for (unsigned channel = 0; channel < channels; ++channel) {
        buffer.channels[channel] =
            memory.reserve<tqs_cplx>(size_t{kSlotsPerBlock} * buffer.slot_stride);
    }
    return buffer;
}

void clear_channel(const nuv_tvox_band_buffer& bands, unsigned channel)
{
    std::fill_n(bands.floats(channel), bands.floats_per_channel(), 0.0f);
}

void copy_channel(const nuv_tvox_band_buffer& to, unsigned to_channel,
                  const nuv_tvox_band_buffer& from, unsigned from_channel)
{
    // The count comes from the destination, so both buffers need the same slot stride for their
    // slots to line up.
    std::copy_n(from.floats(from_channel), to.floats_per_channel(), to.floats(to_channel));
}

void scale_channel(const nuv_tvox_band_buffer& bands, unsigned channel, float gain)
{
    float* values = bands.floats(channel);
    const size_t count = bands.floats_per_channel();
    // The stride is a multiple of 4, so the count is one of 32 and the loop has no scalar tail: 77
    // bands give 2 * 4 * 80 = 640 floats.
    for (size_t i = 0; i < count; i += simd::kLanes) {
        simd::store(values + i, simd::load(values + i) * gain);
    }
}

void NUV_TVOX_PVT_gain_clvec_process_inplace(const nuv_tvox_band_buffer& bands, float gain)
{
    for (unsigned channel = 0; channel < bands.channel_count; ++channel) {
        scale_channel(bands, channel, gain);
    }
}

}  // namespace nuv
