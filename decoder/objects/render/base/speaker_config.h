// The 35 speakers that the renderer knows, and an output layout as a set of them. The channels of
// a layout are its speakers in the order of their ids.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "decoder/objects/oamd/quantise.h"

namespace omc {
namespace speaker {

// The right speaker of a pair follows the left.
// clang-format off
enum Id : uint32_t {
    kL, kR, kC, kLfe,
    kLs, kRs,      // side surrounds
    kLrs, kRrs,    // rear surrounds
    kCb,           // back centre
    kLc, kRc,      // front wall, outer
    kLw, kRw,      // wides
    kTfl, kTfr,    // ceiling: front,
    kTfml, kTfmr,  //   front-middle,
    kTsl, kTsr,    //   side,
    kTrml, kTrmr,  //   rear-middle
    kTbl, kTbr,    //   and back
    kLi, kRi,      // front wall, inner
    kLs1, kRs1,    // side walls: front third,
    kLs2, kRs2,    //   rear third
    kLs3, kRs3,    //   and rear
    kLb, kRb,      // back wall, outer
    kLbi, kRbi,    // back wall, inner
    kCount
};
// clang-format on

// Front to back.
inline constexpr std::array<uint32_t, 5> kLeftCeiling{kTfl, kTfml, kTsl, kTrml, kTbl};

}  // namespace speaker

// A gain for each speaker of any layout.
using SpeakerGains = std::array<float, speaker::kCount>;

// Bit 0 L and R, 1 C, 2 LFE, 3 Ls and Rs, 4 Lrs and Rrs, 5 back centre; bits 6 to 18 are the
// remaining pairs in the order of their ids.
using fboar_output_mask = uint64_t;
inline constexpr fboar_output_mask kOutputRears = 0x10;
inline constexpr fboar_output_mask kOutput512 = 0x40F;  // 5.1 with Tsl and Tsr

struct speaker_config {
    uint64_t speakers = 0;     // bit k is speaker k
    bool height_snap = false;  // the ceiling speakers count as standing on the side walls

    static constexpr speaker_config of(std::initializer_list<uint32_t> ids)
    {
        speaker_config set;
        for (const uint32_t id : ids) set.speakers |= uint64_t{1} << id;
        return set;
    }

    constexpr bool has(uint32_t id) const
    {
        return id < speaker::kCount && (speakers >> id & 1) != 0;
    }

    constexpr uint32_t count_of(const speaker_config& wanted) const
    {
        return std::popcount(speakers & wanted.speakers);
    }

    constexpr speaker_config operator|(const speaker_config& other) const
    {
        return {speakers | other.speakers, height_snap};
    }
};

// Calls visit(id, channel) for the speakers of a layout.
template <class Visit>
void for_each_speaker(const speaker_config& layout, Visit visit)
{
    uint32_t channel = 0;
    for (uint32_t id = 0; id < speaker::kCount; ++id) {
        if (layout.has(id)) visit(id, channel++);
    }
}

inline constexpr OamdPosition kNoPosition{-1, -1, -1};
inline constexpr int32_t kNoChannel = -1;

struct SpeakerPlace {
    OamdPosition position;
    // Without its partner in the layout a speaker moves, to close the gap.
    uint32_t partner = speaker::kCount;
    OamdPosition position_alone{};
};

extern const std::array<SpeakerPlace, speaker::kCount> zep_omc_int_A_SPEAKER_CONFIG_SPK_POS;

// A ceiling position moved to the nearer side wall; any other as it is.
OamdPosition snapped_to_wall(OamdPosition position);

speaker_config zep_omc_int_speaker_config_init(fboar_output_mask mask, bool height_snap);
uint32_t output_channel_count(fboar_output_mask mask);

void zep_omc_int_speaker_config_spkr_set(speaker_config& layout, uint32_t id);
void zep_omc_int_speaker_config_spkr_unset(speaker_config& layout, uint32_t id);
void zep_omc_int_speaker_config_add_speakers(speaker_config& layout, std::span<const uint32_t> ids);
// What both have.
speaker_config zep_omc_int_speaker_config_mask_spkrs(const speaker_config& a,
                                                     const speaker_config& b);

bool zep_omc_int_speaker_config_speaker_is_present(const speaker_config& layout, uint32_t id);
uint32_t zep_omc_int_speaker_config_count(const speaker_config& layout);
// The speaker of a channel; 0 beyond the last.
uint32_t zep_omc_int_speaker_config_identity_get(const speaker_config& layout, uint32_t channel);
// The channel of a speaker, or kNoChannel.
int32_t zep_omc_int_speaker_config_index_find(const speaker_config& layout, uint32_t id);

// Where the speakers stand in this layout. The LFE, like a channel beyond the last, has
// kNoPosition.
void zep_omc_int_speaker_config_positions_get(const speaker_config& layout,
                                              std::span<OamdPosition> positions);
OamdPosition zep_omc_int_speaker_config_position_get(const speaker_config& layout,
                                                     uint32_t channel);

// Whether one row of surrounds has to stand for both the sides and the back.
bool zep_omc_int_speaker_config_enable_warping(const speaker_config& layout);

}  // namespace omc
