/*
 * Computes gains that spread one bed channel over its own speaker and the neighbours around it.
 * zep_omc_int_bed_distrib_gain_get looks up the raw gain for one speaker in tables written for the
 * left side, and zep_omc_int_bed_distrib_process collects these over the layout, normalises them
 * to unit energy and writes them out. For a height channel, zep_omc_int_bed_mixer_height_avail_get
 * tells which ceiling rows may play it, so that the bed's other height channels keep their own
 * rows; its result can be passed on as the rows.
 */
#include "decoder/objects/render/beds/bed_distribution.h"

#include <algorithm>

#include "decoder/objects/render/base/gain_vector.h"

namespace omc {
namespace {

using namespace speaker;

// A neighbour and its level, converted from decibels at compile time because the constructor is
// consteval.
struct Share {
    consteval Share(uint32_t left_speaker, double decibels)
        : id(left_speaker), gain(static_cast<float>(zep::ct::db_to_gain(decibels)))
    {
    }

    // An id of the left side or kCb. For a right channel the side is added on lookup, except to
    // kCb.
    uint32_t id;
    float gain;
};

// Where a left channel goes besides its own speaker. Without rear channels in the bed, the side
// surround covers the back of the room as well.
constexpr Share kSideOfRearBed[] = {{kLs1, -3}, {kLs2, -3}};
constexpr Share kSideAndBack[] = {{kLrs, -5.4}, {kCb, -10.8}, {kLs1, -3}, {kLs2, -1.8},
                                  {kLs3, -3.6}, {kLb, -7.2},  {kLbi, -9}};
constexpr Share kRear[] = {{kCb, -9}, {kLs3, -3}, {kLb, -3}, {kLbi, -6}};
constexpr Share kTopFront[] = {{kTfml, -3}, {kTsl, -6}};
constexpr Share kTopSide[] = {{kTfl, -6}, {kTfml, -3}, {kTrml, -3}, {kTbl, -6}};
constexpr Share kTopBack[] = {{kTsl, -6}, {kTrml, -3}};

std::span<const Share> neighbours_of(uint32_t left_channel, oamd_bed_mask bed_mask)
{
    const bool has_rears = (bed_mask & kBedRears) != 0;
    switch (left_channel) {
        case bed_channel::kLs:
            // With rears in the bed the side channel stops at the side walls; the back is left to
            // the rear channels.
            if (has_rears) return kSideOfRearBed;
            if ((bed_mask & kBedSurrounds) != 0) return kSideAndBack;
            return {};
        case bed_channel::kLrs:
            if (has_rears) return kRear;
            return {};
        case bed_channel::kTfl: return kTopFront;
        case bed_channel::kTsl: return kTopSide;
        case bed_channel::kTbl: return kTopBack;
        default: return {};
    }
}

// A top side channel leaves the front and back rows to the bed's own channels there.
HeightRows rows_for_top_side(const HeightRows& has, bool bed_has_front, bool bed_has_side,
                             bool bed_has_back)
{
    const auto [front, front_middle, side, rear_middle, back] = has;
    // Exactly one row ahead and one behind, with no side row in between.
    const bool is_between_two_rows = !side && front != front_middle && rear_middle != back;
    if (bed_has_side && !bed_has_front && !bed_has_back && is_between_two_rows) return {};
    // A middle row is given up only when the bed has a channel for that end and the layout lacks
    // the end row. With all five rows and a bed that has all three height pairs, front-middle,
    // side and rear-middle remain.
    return {front && !bed_has_front, front_middle && (front || !bed_has_front), side,
            rear_middle && (back || !bed_has_back), back && !bed_has_back};
}

bool takes_part(uint32_t id, const HeightRows& rows, Side side)
{
    // Speakers of the other side and of the floor miss the list. Id 0 less the right side wraps to
    // a huge number, which misses it too.
    const auto row = std::ranges::find(kLeftCeiling, id - side);
    return row != kLeftCeiling.end() && rows[row - kLeftCeiling.begin()];
}

}  // namespace

float zep_omc_int_bed_distrib_gain_get(uint32_t channel, oamd_bed_mask bed_mask,
                                       uint32_t speaker_id)
{
    const bool is_known = channel >= bed_channel::kL && channel <= bed_channel::kRw;
    // A channel outside L to Rw, such as kLfe2, counts as LFE.
    if (speaker_id == (is_known ? nominal_speaker(channel) : kLfe)) return 1;
    const Side side = side_of(channel);
    for (const Share& share : neighbours_of(channel - side, bed_mask)) {
        // The back centre has no left or right, so channels of both sides feed the same speaker.
        if (speaker_id == (share.id == kCb ? kCb : share.id + side)) return share.gain;
    }
    return 0;
}

HeightRows zep_omc_int_bed_mixer_height_avail_get(const speaker_config& layout,
                                                  oamd_bed_mask bed_mask, uint32_t channel)
{
    const Side side = zep_omc_int_bed_mixer_height_bed_is_left(channel) ? kLeftSide : kRightSide;
    const auto bed_has = [&](oamd_bed_mask pair) {
        // The shift brings the bits of the right channels onto those of the left, so one mask
        // serves both sides.
        return (bed_mask >> side & pair & kBedLefts) != 0;
    };
    HeightRows has;
    std::ranges::transform(kLeftCeiling, has.begin(), [&](uint32_t id) { return layout.has(id); });
    // The side row helps the front or back only while the bed has no top side channel of its own.
    const bool side_row_is_free = layout.has(kTsl) && !bed_has(kBedTopSides);

    switch (channel - side) {
        case bed_channel::kTfl:
            return {layout.has(kTfl), layout.has(kTfml), side_row_is_free, false, false};
        case bed_channel::kTbl:
            return {false, false, side_row_is_free, layout.has(kTrml), layout.has(kTbl)};
        case bed_channel::kTsl:
            return rows_for_top_side(has, bed_has(kBedTopFronts), bed_has(kBedTopSides),
                                     bed_has(kBedTopBacks));
        default: return {};
    }
}

void zep_omc_int_bed_distrib_process(uint32_t channel, oamd_bed_mask bed_mask,
                                     const bed_mixer_ctx& mixer, std::span<float> gains,
                                     const HeightRows* rows)
{
    // Holds a gain per output channel. The tail beyond the layout stays zero and adds nothing to
    // the energy.
    SpeakerGains spread{};
    for_each_speaker(mixer.layout, [&](uint32_t id, uint32_t output) {
        if (rows && !takes_part(id, *rows, side_of(channel))) return;
        spread[output] = zep_omc_int_bed_distrib_gain_get(channel, bed_mask, id);
    });
    // The channel's own speaker has 1 and unrelated ones 0, so any other value is a neighbour's
    // share.
    const bool has_neighbours =
        std::ranges::any_of(spread, [](float gain) { return gain != 0 && gain != 1; });
    // With rows given the gains are written in any case, as zeros if no speaker takes part.
    if (!rows && !has_neighbours) return;

    // Ls with Ls1 and Ls2 at -3 dB has an energy of about 2, so the gains become roughly 0.71, 0.5
    // and 0.5.
    zep_omc_int_renderer_normalize_by_energy(spread);
    std::copy_n(spread.begin(), mixer.speaker_count, gains.begin());
}

}  // namespace omc
