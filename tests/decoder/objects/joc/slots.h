// QMF channels that own their slots.
#pragma once

#include <array>
#include <vector>

#include "decoder/objects/joc/dimensions.h"
#include "tests/support/signals.h"

namespace test {

// Slots lie channel after channel in one vector, with a parallel table of pointers to them,
// because the code under test takes tables of slot pointers.
class SlotBlock {
public:
    using Slot = std::array<tqs_cplx, omc::kQmfBands>;

    SlotBlock(size_t channel_count, size_t slot_count)
        : slot_count_(slot_count), slots_(channel_count * slot_count)
    {
        for (Slot& slot : slots_) pointers_.push_back(slot.data());
    }
    // Moving keeps the slots where they are, so the pointers stay valid. It also rules out
    // copying, which would leave the copy pointing at the slots of its source.
    SlotBlock(SlotBlock&&) = default;

    tqs_cplx* slot(size_t channel, size_t index) const
    {
        return pointers_[channel * slot_count_ + index];
    }

    // The table of all channels from a slot on.
    std::vector<omc::QmfChannel> from(size_t first) const
    {
        // The entries point into this block's pointer table, so the block must outlive the result.
        // With two channels of three slots and first = 1, they start at pointers 1 and 4; first
        // must stay below the slot count.
        std::vector<omc::QmfChannel> channels;
        for (size_t i = first; i < pointers_.size(); i += slot_count_)
            channels.push_back(&pointers_[i]);
        return channels;
    }

    Signal values(size_t channel) const
    {
        Signal all;
        for (size_t index = 0; index < slot_count_; ++index) {
            for (const tqs_cplx value : slots_[channel * slot_count_ + index]) {
                all.insert(all.end(), {value.re, value.im});
            }
        }
        return all;
    }

    void fill_with_noise(uint64_t seed)
    {
        Random random(seed);
        const auto next = [&] { return static_cast<float>(random.uniform(-1, 1)); };
        for (Slot& slot : slots_) {
            // Braces evaluate left to right, so the real part is drawn first and a seed gives the
            // same noise everywhere.
            for (tqs_cplx& value : slot) value = {next(), next()};
        }
    }

private:
    size_t slot_count_;
    std::vector<Slot> slots_;
    std::vector<tqs_cplx*> pointers_;
};

}  // namespace test
