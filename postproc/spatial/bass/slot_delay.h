// Delays every channel of a band buffer by a whole number of slots, in place.
#pragma once

#include "postproc/base/band_buffer.h"

namespace nuv {

class SlotDelay {
public:
    SlotDelay() = default;
    // For buffers of at most `channels` channels of `bands` bands. Starts out silent.
    SlotDelay(zep::Carver& memory, unsigned channels, unsigned bands, unsigned slots);

    // Takes in the block and leaves in its place the slots that are due.
    void exchange(const nuv_tvox_band_buffer& bands);

    // These act on the audio under way.
    void scale_first_channels(unsigned count, float gain);
    void scale(float gain) { scale_first_channels(channels_, gain); }
    void clear_channel(unsigned channel);
    void clear();

private:
    size_t floats_per_channel() const { return size_t{slots_} * slot_floats_; }

    unsigned channels_ = 0;
    unsigned slots_ = 0;
    unsigned slot_floats_ = 0;
    unsigned oldest_ = 0;
    float* rings_ = nullptr;  // one channel after the other
};

}  // namespace nuv
