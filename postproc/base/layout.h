// Channel layouts. The channel order is always L, R, C, LFE, Ls, Rs, then the back pair of the 7.1
// family, then the height pairs, front first.
#pragma once

#include <cstdint>

namespace nuv {

// A layout word taken apart. Its nibbles are, from the lowest: total, ear-level, LFE and height
// channels.
struct ChannelLayout {
    unsigned ear_level = 0;
    unsigned lfe = 0;
    unsigned heights = 0;

    static constexpr ChannelLayout from_word(uint32_t word)
    {
        return {word >> 4 & 15, word >> 8 & 15, word >> 12 & 15};
    }
    constexpr uint32_t word() const { return total() | ear_level << 4 | lfe << 8 | heights << 12; }
    constexpr unsigned total() const { return ear_level + lfe + heights; }
    constexpr bool operator==(const ChannelLayout&) const = default;
};

inline constexpr ChannelLayout kMono{1, 0, 0};
inline constexpr ChannelLayout kStereo{2, 0, 0};
inline constexpr ChannelLayout k5_1{5, 1, 0};
inline constexpr ChannelLayout k7_1{7, 1, 0};
inline constexpr ChannelLayout k5_1_2{5, 1, 2};
inline constexpr ChannelLayout k7_1_2{7, 1, 2};
inline constexpr ChannelLayout k5_1_4{5, 1, 4};
inline constexpr ChannelLayout k7_1_4{7, 1, 4};

// Positions that are the same in every layout that has the channel.
inline constexpr unsigned kLeft = 0;
inline constexpr unsigned kRight = 1;
inline constexpr unsigned kCentre = 2;
inline constexpr unsigned kLfe = 3;
inline constexpr unsigned kLeftSurround = 4;
inline constexpr unsigned kRightSurround = 5;
inline constexpr unsigned kLeftBack = 6;
inline constexpr unsigned kRightBack = 7;

// One bit per channel.
using ChannelMask = uint32_t;

constexpr ChannelMask channel_bit(unsigned channel)
{
    return 1u << channel;
}

constexpr ChannelMask first_channels(unsigned count)
{
    return channel_bit(count) - 1;
}

}  // namespace nuv
