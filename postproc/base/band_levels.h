// Levels or gains per analysis band, in the level unit, for several groups of channels.
#pragma once

#include <algorithm>

#include "postproc/base/dimensions.h"
#include "postproc/base/level.h"

namespace nuv {

using BandValues = PerBand<float>;

constexpr BandValues uniform_bands(float value)
{
    BandValues values{};
    values.fill(value);
    return values;
}

constexpr void add_to(BandValues& values, const BandValues& addends)
{
    for (size_t band = 0; band < values.size(); ++band) values[band] += addends[band];
}

constexpr void raise_to(BandValues& values, const BandValues& floors)
{
    for (size_t band = 0; band < values.size(); ++band) {
        values[band] = std::max(values[band], floors[band]);
    }
}

struct nuv_tvox_band_levels {
    unsigned group_count = 0;
    unsigned band_count = 0;
    PerChannel<BandValues> groups;

    BandValues& operator[](unsigned group) { return groups[group]; }
    const BandValues& operator[](unsigned group) const { return groups[group]; }

    // The largest value of each band; silence when there are no groups.
    BandValues loudest() const
    {
        BandValues largest = group_count == 0 ? uniform_bands(kSilenceLevel) : groups[0];
        for (unsigned group = 1; group < group_count; ++group) raise_to(largest, groups[group]);
        return largest;
    }
};

// The group of each channel. A channel whose entry is not below the group count is left out.
using ChannelGroups = PerChannel<unsigned>;
inline constexpr unsigned kNoGroup = kMaxChannels;

// What the levelling stages work on: each adds its gains to both records, and the gains reach the
// signal in one pass at the end.
struct GroupLevels {
    ChannelGroups group_of;
    nuv_tvox_band_levels levels;  // as they will be once the gains so far are applied
    nuv_tvox_band_levels gains;
};

}  // namespace nuv
