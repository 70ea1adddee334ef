// The back end keeps its channels by loudspeaker slot, not in coded order.
#pragma once

#include <algorithm>
#include <array>
#include <span>

#include "common/const_math.h"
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

// A set of slots, with slot 0 in the top bit as in a channel map.
constexpr int slot_bit(omc_chan_slot slot)
{
    return kChanmapLeft >> slot;
}

// The slots in use, by acmod and then again by acmod with an LFE.
inline constexpr auto zep_omc_int_chanetab = zep::ct::table<int, 2 * kAcmodCount>([](int index) {
    const int lfe = index >= kAcmodCount ? slot_bit(kSlotLfe) : 0;
    return zep_omc_int_bsid_acmod2chanmap_tbl[index % kAcmodCount] | lfe;
});

}  // namespace omc
