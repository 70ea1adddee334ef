// The six intermediate spatial formats (ISF) and the tables that decode them.
//
// A format's channels stand on stacked rings. Its decode table has a row per channel, and a column
// for every speaker of a wall and every number of speakers that the wall may have. A column feeds
// a left speaker, and with its rows mirrored the right partner.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/const_math.h"

namespace omc {

inline constexpr uint32_t kIsfColumnCount = 73;
inline constexpr uint32_t kMaxIsfChannels = 30;

using IsfTableRow = std::array<float, kIsfColumnCount>;

// Channels per ring, in the order of the channels.
struct IsfRings {
    uint32_t middle;
    uint32_t upper;
    uint32_t lower;
    uint32_t zenith;

    constexpr uint32_t channel_count() const { return middle + upper + lower + zenith; }
    constexpr bool is_zenith(uint32_t channel) const { return channel >= middle + upper + lower; }
    constexpr bool is_overhead(uint32_t channel) const
    {
        return (channel >= middle && channel < middle + upper) || is_zenith(channel);
    }
};

struct IsfFormat {
    IsfRings rings;
    std::span<const IsfTableRow> decode;
    std::span<const uint32_t> mirror;  // the left-right counterpart of each channel
};

extern const std::array<IsfFormat, 6> zep_omc_int_a_isf_decoder_metadata;

inline constexpr auto zep_omc_int_a_non_reorder =
    zep::ct::table<uint32_t, kMaxIsfChannels>([](int channel) { return channel; });

// The columns for a wall with `speakers` of its own.
struct WallColumns {
    uint32_t speakers;
    uint32_t first;
    uint32_t end;
};

// From the centre out to the corners, which are not counted.
inline constexpr std::array<WallColumns, 6> zep_omc_int_a_f_indices{
    {{0, 0, 1}, {1, 1, 3}, {2, 3, 5}, {3, 5, 8}, {4, 8, 11}, {5, 11, 15}}};
// From the front corner, which is not counted, to the back; one side is counted.
inline constexpr std::array<WallColumns, 7> zep_omc_int_a_s_indices{
    {{0, 15, 16}, {1, 16, 18}, {2, 18, 21}, {3, 21, 25}, {4, 25, 30}, {5, 30, 36}, {6, 36, 43}}};
// From the last side pair, which is not counted, in to the centre.
inline constexpr std::array<WallColumns, 6> zep_omc_int_a_b_indices{
    {{0, 43, 44}, {1, 44, 46}, {2, 46, 48}, {3, 48, 51}, {4, 51, 54}, {5, 54, 58}}};
// The ceiling, front to back; one side is counted.
inline constexpr std::array<WallColumns, 5> zep_omc_int_a_t_indices{
    {{1, 58, 59}, {2, 59, 61}, {3, 61, 64}, {4, 64, 68}, {5, 68, 73}}};

// Whether a column feeds a pair: all but those of the front and the back centre.
inline constexpr auto zep_omc_int_a_b_duplicate_col = [] {
    auto is_pair = zep::ct::table<bool, kIsfColumnCount>([](int) { return true; });
    for (const uint32_t odd : {1, 3, 5}) {
        is_pair[zep_omc_int_a_f_indices[odd].first] = false;
        is_pair[zep_omc_int_a_b_indices[odd].end - 1] = false;
    }
    return is_pair;
}();

}  // namespace omc
