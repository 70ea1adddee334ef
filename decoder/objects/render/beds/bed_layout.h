// How the channels of a bed meet the speakers of a layout.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decoder/objects/render/base/render_input.h"
#include "decoder/objects/render/base/speaker_config.h"
#include "decoder/objects/render/base/trim.h"

namespace omc {

struct bed_mixer_ctx {
    speaker_config layout;
    uint32_t speaker_count = 0;
    ProgramTrim trim;

    // Does nothing for a speaker that the layout lacks.
    void set_gain(std::span<float> gains, uint32_t id, float gain) const
    {
        const int32_t channel = zep_omc_int_speaker_config_index_find(layout, id);
        if (channel != kNoChannel) gains[channel] = gain;
    }
};

// The speaker that a bed channel is meant for. An unknown channel counts as the last one.
constexpr uint32_t nominal_speaker(uint32_t channel)
{
    using namespace speaker;
    constexpr std::array<uint32_t, kBedChannelCount> kSpeakers{
        kL, kR, kC, kLfe, kLs, kRs, kLrs, kRrs, kTfl, kTfr, kTsl, kTsr, kTbl, kTbr, kLw, kRw, kLfe};
    return channel - bed_channel::kL < kSpeakers.size() ? kSpeakers[channel - bed_channel::kL]
                                                        : kRw;
}

constexpr bool is_height_channel(uint32_t channel)
{
    return channel >= bed_channel::kTfl && channel <= bed_channel::kTbr;
}

constexpr bool zep_omc_int_bed_mixer_height_bed_is_left(uint32_t channel)
{
    return channel == bed_channel::kTfl || channel == bed_channel::kTsl ||
           channel == bed_channel::kTbl;
}

// The rules are written for the left side. Adding a side to the id of a left speaker or channel
// gives its counterpart there.
enum Side : uint32_t { kLeftSide, kRightSide };

// Channels without a partner count as left.
constexpr Side side_of(uint32_t channel)
{
    constexpr oamd_bed_mask kBedRights = kBedLefts << 1;
    const uint32_t bit = channel - bed_channel::kL;
    return bit < kBedChannelCount && (kBedRights >> bit & 1) != 0 ? kRightSide : kLeftSide;
}

}  // namespace omc
