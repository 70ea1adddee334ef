// The back end keeps its channels by loudspeaker slot, not in coded order.
#pragma once

#include <algorithm>
#include <array>
#include <span>

#include "decoder/core/frame/format.h"

namespace omc {

template <class T>
using PerSlot = std::array<T, kSlotCount>;

// The slots of the first `count` channels of a mode, which has its LFE as the last.
constexpr std::span<const omc_chan_slot> slots_of(int acmod, int count = kSlotCount)
{
    const int with_lfe = zep_omc_int_gbl_chanary[acmod] + 1;
    return std::span(zep_omc_int_gbl_chantab[acmod]).first(std::clamp(count, 0, with_lfe));
}

}  // namespace omc
