// One block of multichannel audio in the band domain, and the record that carries it through the
// stages.
#pragma once

#include <cstddef>

#include "common/carver.h"
#include "dsp/cplx.h"
#include "postproc/base/dimensions.h"
#include "postproc/base/layout.h"

namespace nuv {

// The room for one slot of hybrid bands.
inline constexpr unsigned kHybridSlotStride = 80;

inline constexpr float kMinus3dB = 0.70710677f;
inline constexpr float kMinus10dB = 0.31622776f;

constexpr unsigned slot_stride_for(unsigned bands)
{
    return static_cast<unsigned>(zep::round_up(bands, 4));
}

// A view of memory owned elsewhere. The four slots of a channel follow one another, so a channel
// is also one aligned run of floats. The values between band_count and slot_stride are zero, and
// every stage keeps them so.
struct nuv_tvox_band_buffer {
    unsigned channel_count = 0;
    unsigned band_count = 0;
    unsigned slot_stride = 0;  // band_count rounded up to a multiple of 4
    PerChannel<tqs_cplx*> channels{};

    tqs_cplx* slot(unsigned channel, unsigned index) const
    {
        return channels[channel] + size_t{index} * slot_stride;
    }
    float* floats(unsigned channel) const { return tqs::floats(channels[channel]); }
    size_t floats_per_channel() const { return size_t{2} * kSlotsPerBlock * slot_stride; }
};

// Room for `channels` channels, with contents as they were.
nuv_tvox_band_buffer carve_band_buffer(zep::Carver& memory, unsigned channels, unsigned bands);

void clear_channel(const nuv_tvox_band_buffer& bands, unsigned channel);
void copy_channel(const nuv_tvox_band_buffer& to, unsigned to_channel,
                  const nuv_tvox_band_buffer& from, unsigned from_channel);
void scale_channel(const nuv_tvox_band_buffer& bands, unsigned channel, float gain);

// Scales all channels.
void NUV_TVOX_PVT_gain_clvec_process_inplace(const nuv_tvox_band_buffer& bands, float gain);

// The signal of one block. Both buffers have room for kMaxChannels, whatever their counts.
struct nuv_tvox_block_record {
    ChannelMask silent = 0;  // channels known to hold nothing but zeros
    // Describes the signal; padding may have given the buffers more channels than its total.
    ChannelLayout layout;
    nuv_tvox_band_buffer bands;             // the 77 hybrid bands
    nuv_tvox_band_buffer* upper = nullptr;  // QMF bands 64 and up, above 48 kHz only

    bool is_silent(unsigned channel) const { return (silent & channel_bit(channel)) != 0; }

    template <class Operation>
    void for_each_buffer(Operation operation)
    {
        if (upper) operation(*upper);
        operation(bands);
    }
};

using nuv_tvox_render_buffers = nuv_tvox_block_record;

}  // namespace nuv
