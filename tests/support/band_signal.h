// A block of post-processor band signal that owns its memory.
#pragma once

#include <algorithm>

#include "postproc/base/band_buffer.h"
#include "tests/support/guarded_memory.h"

namespace test {

// The channels beyond the layout's hold NaN.
class BandSignal {
public:
    // The memory is carved twice by the same function: a dry run finds the size, then the real one
    // sets the pointers. The dry run already writes to block and upper_, so both must be declared
    // before memory_.
    explicit BandSignal(nuv::ChannelLayout layout, bool has_upper_bands = false)
        : memory_(zep::carved_size([this](zep::Carver& dry) { carve(dry); }))
    {
        zep::Carver carver(memory_.data());
        carve(carver);
        block.layout = layout;
        // This points into the object itself, which must therefore stay where it was built.
        if (has_upper_bands) block.upper = &upper_;
        block.for_each_buffer([&](nuv::nuv_tvox_band_buffer& bands) {
            bands.channel_count = layout.total();
            for (unsigned channel = 0; channel < layout.total(); ++channel) {
                // Channels past the total keep the 0xFF bytes that the memory was filled with.
                nuv::clear_channel(bands, channel);
            }
        });
    }

    // Every band of every slot.
    void fill(unsigned channel, tqs_cplx value)
    {
        block.for_each_buffer([&](const nuv::nuv_tvox_band_buffer& bands) {
            for (unsigned slot = 0; slot < nuv::kSlotsPerBlock; ++slot) {
                std::fill_n(bands.slot(channel, slot), bands.band_count, value);
            }
        });
    }

    tqs_cplx& at(unsigned channel, unsigned band = nuv::kHybridBands - 1,
                 unsigned slot = nuv::kSlotsPerBlock - 1) const
    {
        return block.bands.slot(channel, slot)[band];
    }

    nuv::nuv_tvox_block_record block;

private:
    void carve(zep::Carver& memory)
    {
        // The upper buffer is carved even if block.upper stays null, so both passes take the same
        // steps.
        block.bands = nuv::carve_band_buffer(memory, nuv::kMaxChannels, nuv::kHybridBands);
        upper_ = nuv::carve_band_buffer(memory, nuv::kMaxChannels, nuv::kBaseQmfBands);
    }

    nuv::nuv_tvox_band_buffer upper_;
    GuardedMemory memory_;
};

}  // namespace test
