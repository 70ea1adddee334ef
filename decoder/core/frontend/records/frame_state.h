// The state that the blocks of a frame share, and the scratch memory of a front-end run.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/core/frontend/records/audio_block.h"

namespace omc {

// Gains of the gain-adaptive quantiser, by bin.
using GaqGains = std::array<int16_t, kBlockBins>;

template <class T>
struct alignas(32) BinArray : std::array<T, kBlockBins> {
};

// Nothing in here outlasts a run, so other modules may use the same memory in between.
struct fed_scratch {
    PerBlock<PerCodedChannel<BinArray<int16_t>>> q15;
    PerBlock<BinArray<int16_t>> cpl_q15;
    PerBlock<BinArray<int16_t>> cpl_exponents;
    PerCodedChannel<BitAllocation> allocations;
    BitAllocation cpl_allocation;
    GaqGains gaq_gains;
};

// A seed, then two generators for each full-bandwidth channel of each block.
inline constexpr int kDitherStates = 1 + 2 * kMaxBlocks * kMaxFullChannels;

struct fed_frmstate {
    fed_scratch* scratch = nullptr;
    PerFullChannel<bool> firstspxcos{};  // the next coordinates come without a presence flag
    SpxFactorTable spx_factors{};
    std::array<uint16_t, kDitherStates> dither_states{};
    std::array<bool, kSlotCount> is_slot_wanted{};
};

}  // namespace omc
