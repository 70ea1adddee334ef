/*
 * Turns an output mask into a set of speakers and answers questions about that set: how many
 * channels it has, which speaker a channel belongs to and where it stands. The set is a 64-bit
 * word with one bit per speaker id. A channel number is the rank of its bit among those set, so
 * adding or removing a speaker renumbers the ones after it. Positions come from a table indexed by
 * id, and then depend on which other speakers are present and on height snapping.
 */
#include "decoder/objects/render/base/speaker_config.h"

#include "decoder/objects/oamd/code_tables.h"

namespace omc {
namespace {

using namespace speaker;

// 16 pairs and 3 single speakers, which makes the 35 of kCount.
constexpr uint32_t kMaskBits = 19;
// Bits 1, 2 and 5: C, LFE and the back centre. The other bits below kMaskBits stand for two
// speakers each.
constexpr fboar_output_mask kSingleSpeakerBits = 0x26;

OamdPosition position_of(const speaker_config& layout, uint32_t id)
{
    const SpeakerPlace& place = zep_omc_int_A_SPEAKER_CONFIG_SPK_POS[id];
    // Ls has Lrs as its partner: with Lrs in the layout it stands at y 16384, without it at 32767,
    // level with the back wall.
    const bool is_alone = place.partner != kCount && !layout.has(place.partner);
    const OamdPosition position = is_alone ? place.position_alone : place.position;
    // Snapping comes last, so that it acts on whichever of the two places was chosen.
    return layout.height_snap ? snapped_to_wall(position) : position;
}

}  // namespace

// clang-format off
constexpr std::array<SpeakerPlace, kCount> zep_omc_int_A_SPEAKER_CONFIG_SPK_POS{{
    {{    0,     0,     0}},                           // L
    {{32767,     0,     0}},                           // R
    {{16384,     0,     0}},                           // C
    {kNoPosition},                                     // LFE
    {{    0, 16384,     0}, kLrs, {    0, 32767, 0}},  // Ls
    {{32767, 16384,     0}, kRrs, {32767, 32767, 0}},  // Rs
    {{    0, 32767,     0}},                           // Lrs
    {{32767, 32767,     0}},                           // Rrs
    {{16384, 32767,     0}},                           // Cb
    {{ 5285,     0,     0}, kLi,  { 7928,     0, 0}},  // Lc
    {{27483,     0,     0}, kRi,  {24840,     0, 0}},  // Rc
    {{    0,  5285,     0}},                           // Lw
    {{32767,  5285,     0}},                           // Rw
    {{ 7928,     0, 32767}},                           // Tfl
    {{24840,     0, 32767}},                           // Tfr
    {{ 7928,  7928, 32767}},                           // Tfml
    {{24840,  7928, 32767}},                           // Tfmr
    {{ 7928, 16384, 32767}},                           // Tsl
    {{24840, 16384, 32767}},                           // Tsr
    {{ 7928, 24840, 32767}},                           // Trml
    {{24840, 24840, 32767}},                           // Trmr
    {{ 7928, 32767, 32767}},                           // Tbl
    {{24840, 32767, 32767}},                           // Tbr
    {{11099,     0,     0}},                           // Li
    {{21669,     0,     0}},                           // Ri
    {{    0, 11099,     0}},                           // Ls1
    {{32767, 11099,     0}},                           // Rs1
    {{    0, 21669,     0}},                           // Ls2
    {{32767, 21669,     0}},                           // Rs2
    {{    0, 27483,     0}, kLs2, {    0, 24840, 0}},  // Ls3
    {{32767, 27483,     0}, kRs2, {32767, 24840, 0}},  // Rs3
    {{ 5285, 32767,     0}},                           // Lb
    {{27483, 32767,     0}},                           // Rb
    {{11099, 32767,     0}, kLb,  { 7928, 32767, 0}},  // Lbi
    {{21669, 32767,     0}, kRb,  {24840, 32767, 0}},  // Rbi
}};
// clang-format on

OamdPosition snapped_to_wall(OamdPosition position)
{
    // Any height above 0 counts as ceiling. Tfl at x 7928 goes to 0 and Tfr at 24840 to kQ15Max,
    // while kNoPosition, with z -1, passes unchanged.
    if (position[kAxisZ] > 0) position[kAxisX] = position[kAxisX] > kQ15Half ? kQ15Max : 0;
    return position;
}

speaker_config zep_omc_int_speaker_config_init(fboar_output_mask mask, bool height_snap)
{
    speaker_config layout{.height_snap = height_snap};
    for (uint32_t bit = 0, id = 0; bit < kMaskBits; ++bit) {
        // The id moves on by one or two even where the mask bit is clear, which keeps ids in step
        // with bits. With mask 0x40F, bit 10 is reached at id 17 and adds Tsl and Tsr.
        const uint32_t end = id + ((kSingleSpeakerBits >> bit & 1) != 0 ? 1 : 2);
        for (; id < end; ++id) {
            if ((mask >> bit & 1) != 0) zep_omc_int_speaker_config_spkr_set(layout, id);
        }
    }
    return layout;
}

uint32_t output_channel_count(fboar_output_mask mask)
{
    // Snapping changes places and not the set, so it has no bearing on the count.
    return zep_omc_int_speaker_config_count(zep_omc_int_speaker_config_init(mask, false));
}

void zep_omc_int_speaker_config_spkr_set(speaker_config& layout, uint32_t id)
{
    // Ids from kCount on are ignored; a shift by 64 or more would be undefined. The 1 has to be 64
    // bits wide, since ids run up to 34.
    if (id < kCount) layout.speakers |= uint64_t{1} << id;
}

void zep_omc_int_speaker_config_spkr_unset(speaker_config& layout, uint32_t id)
{
    if (id < kCount) layout.speakers &= ~(uint64_t{1} << id);
}

void zep_omc_int_speaker_config_add_speakers(speaker_config& layout, std::span<const uint32_t> ids)
{
    for (const uint32_t id : ids) zep_omc_int_speaker_config_spkr_set(layout, id);
}

speaker_config zep_omc_int_speaker_config_mask_spkrs(const speaker_config& a,
                                                     const speaker_config& b)
{
    // The result snaps only when both layouts do.
    return {a.speakers & b.speakers, a.height_snap && b.height_snap};
}

bool zep_omc_int_speaker_config_speaker_is_present(const speaker_config& layout, uint32_t id)
{
    return layout.has(id);
}

uint32_t zep_omc_int_speaker_config_count(const speaker_config& layout)
{
    return std::popcount(layout.speakers);
}

uint32_t zep_omc_int_speaker_config_identity_get(const speaker_config& layout, uint32_t channel)
{
    // This 0 is also the id of L, so a caller that may pass a channel beyond the last has to
    // compare it with the count first.
    uint32_t found = 0;
    for_each_speaker(layout, [&](uint32_t id, uint32_t its_channel) {
        if (its_channel == channel) found = id;
    });
    return found;
}

int32_t zep_omc_int_speaker_config_index_find(const speaker_config& layout, uint32_t id)
{
    // The bits below the speaker's own are the channels before it. With mask 0x40F, Tsl has L, R,
    // C, LFE, Ls and Rs below it and gets channel 6.
    return layout.has(id) ? std::popcount(layout.speakers & ((uint64_t{1} << id) - 1)) : kNoChannel;
}

// The span needs an element for each speaker of the layout; it is indexed without a check.
void zep_omc_int_speaker_config_positions_get(const speaker_config& layout,
                                              std::span<OamdPosition> positions)
{
    for_each_speaker(layout, [&](uint32_t id, uint32_t channel) {
        positions[channel] = position_of(layout, id);
    });
}

OamdPosition zep_omc_int_speaker_config_position_get(const speaker_config& layout, uint32_t channel)
{
    if (channel >= zep_omc_int_speaker_config_count(layout)) return kNoPosition;
    return position_of(layout, zep_omc_int_speaker_config_identity_get(layout, channel));
}

bool zep_omc_int_speaker_config_enable_warping(const speaker_config& layout)
{
    // 5.1 qualifies. A single rear or wide speaker rules a layout out, and the additional side and
    // back wall speakers are not looked at.
    return layout.count_of(speaker_config::of({kLrs, kRrs, kLw, kRw})) == 0 &&
           layout.count_of(speaker_config::of({kLs, kRs, kCb})) > 0;
}

}  // namespace omc
