/*
 * Delays audio by swapping each incoming slot with the oldest one in its channel's ring, so one
 * position, shared by all channels, serves for both reading and writing.
 */
#include "postproc/spatial/bass/slot_delay.h"

#include <algorithm>
#include <span>

#include "common/ring_position.h"

namespace nuv {

// floats_per_channel() reads slots_ and slot_floats_, so both must stay declared ahead of rings_.
SlotDelay::SlotDelay(zep::Carver& memory, unsigned channels, unsigned bands, unsigned slots)
    : channels_(channels),
      slots_(slots),
      slot_floats_(2 * slot_stride_for(bands)),
      rings_(memory.buffer<float>(channels * floats_per_channel()))
{
}

void SlotDelay::exchange(const nuv_tvox_band_buffer& bands)
{
    for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
        for (unsigned channel = 0; channel < bands.channel_count; ++channel) {
            float* due = rings_ + channel * floats_per_channel() + size_t{oldest_} * slot_floats_;
            std::swap_ranges(due, due + slot_floats_, tqs::floats(bands.slot(channel, slot)));
        }
        // Moves on only after every channel has swapped, since they share the position.
        oldest_ = zep::ring_next(oldest_, slots_);
    }
}

void SlotDelay::scale_first_channels(unsigned count, float gain)
{
    // The rings lie end to end, so the first `count` of them form one span.
    for (float& value : std::span(rings_, count * floats_per_channel())) value *= gain;
}

void SlotDelay::clear_channel(unsigned channel)
{
    std::fill_n(rings_ + channel * floats_per_channel(), floats_per_channel(), 0.0f);
}

void SlotDelay::clear()
{
    // The position can stay where it is, as all slots are now equally silent.
    std::fill_n(rings_, channels_ * floats_per_channel(), 0.0f);
}

}  // namespace nuv
