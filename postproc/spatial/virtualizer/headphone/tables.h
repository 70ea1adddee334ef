// The filters of the basic headphone virtualizer, computed from the head model. Our own design.
#pragma once

#include "postproc/spatial/virtualizer/room/feedback_network.h"

namespace nuv {

// A mirrored pair of loudspeakers: the ears get sum * (L + R) +/- difference * (L - R).
struct SumDifferenceFilters {
    SlotVector sum;
    SlotVector difference;
};

inline constexpr unsigned kMaxChannelPairs = (kMaxChannels - 2) / 2;

struct nuv_tvox_hp_virtualizer_tables {
    const SlotVector& centre;
    std::array<const SumDifferenceFilters*, kMaxChannelPairs> pairs;  // in channel order
    const RoomFilters& room;
    float input_gain;  // of the room, the same in every band
    float all_pass_coefficient;
};

nuv_tvox_hp_virtualizer_tables headphone_tables(const RateConfig& rate, ChannelLayout layout);

}  // namespace nuv
