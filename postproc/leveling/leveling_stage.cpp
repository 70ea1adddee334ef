/*
 * Sorts the block's channels into groups, measures their band levels and later applies the gains
 * gathered for them. Measuring comes first and applying last, with the optional surround boost and
 * reverberation suppression between, all working on the same GroupLevels. A stereo pair is in mid
 * and side form from measure() until apply_gains(), so whatever runs between sees it that way.
 */
#include "postproc/leveling/leveling_stage.h"

#include "postproc/base/routing/channel_ops.h"
#include "postproc/leveling/band_gains.h"
#include "postproc/leveling/band_meter.h"
#include "postproc/leveling/bands/channel_groups.h"

namespace nuv {
namespace {

// The band level of a full-scale signal.
constexpr float kFullScaleInput = -0.0924661532f;

// How far above full scale a band may be raised: 20 dB, or 10 dB when the rendering is still to add
// channels together.
constexpr float kBandLimit = 0.154004619f;
constexpr float kBandLimitBeforeMixing = 0.0770815387f;

unsigned group_of(const nuv_tvox_block_record& signal, unsigned channel)
{
    // Mid, side, an unused centre and the LFE.
    constexpr std::array kNarrowGroups{kCentreGroup, kFrontGroup, kNoGroup, kCentreGroup};
    // The LFE goes with the fronts here, but with the centre group in the narrow layouts. Both
    // tables end at the LFE, so higher channels must have returned before the lookup.
    constexpr std::array kWideGroups{kFrontGroup, kFrontGroup, kCentreGroup, kFrontGroup};
    if (channel >= signal.bands.channel_count || signal.is_silent(channel)) return kNoGroup;
    if (channel > kLfe) return kSurroundGroup;
    return signal.layout.ear_level > kStereo.ear_level ? kWideGroups[channel]
                                                       : kNarrowGroups[channel];
}

// The levels are those of the programme as it was ahead of the pregain.
void measure_groups(const Block& block, GroupLevels& groups)
{
    const nuv_tvox_block_record& signal = block.signal;
    for (unsigned channel = 0; channel < kMaxChannels; ++channel) {
        // Every entry is written, including those past the channel count, which get kNoGroup, so
        // no assignment survives from an earlier layout.
        groups.group_of[channel] = group_of(signal, channel);
    }
    const float reference = std::max(block.params.gains.pregain, kSilenceLevel) + kFullScaleInput;
    NUV_TVOX_PVT_group_band_levels(signal.bands, block.rate, count_groups(signal.layout), reference,
                                   groups);
    // In mono the only main channel belongs to the centre group. The front group has nothing to
    // measure and is set to silence.
    if (signal.layout.ear_level == kMono.ear_level) {
        groups.levels[kFrontGroup] = uniform_bands(kSilenceLevel);
    }
}

// The channels that the rendering leaves of the block.
unsigned rendered_channels(const Block& block)
{
    const BlockPlan& plan = block.plan;
    if (plan.headphone) return kStereo.total();
    if (!plan.speaker_virtualizer) {
        // Without a virtualizer the rendering may drop channels but is not counted as adding any,
        // hence the smaller of the two counts.
        return std::min(block.signal.bands.channel_count, plan.processing_layout.total());
    }
    if (plan.advanced_speaker) return kStereo.total();
    return plan.processing_layout.ear_level == k5_1.ear_level ? k5_1_2.total() : k7_1_2.total();
}

float band_limit(const Block& block)
{
    // Six input channels rendered to stereo headphones compare as 2 < 6 and get the lower limit,
    // as their sum can exceed each of them. Two input channels are not below 2 and get the higher
    // one.
    return rendered_channels(block) < block.plan.input_channels ? kBandLimitBeforeMixing
                                                                : kBandLimit;
}

// To mid and side, and back.
void turn_stereo_pair(nuv_tvox_block_record& signal)
{
    if (signal.layout.ear_level == kStereo.ear_level) {
        // The same call serves both directions, so it has to run exactly twice per block, with the
        // layout unchanged in between.
        signal.for_each_buffer(NUV_TVOX_PVT_pairs_mid_side);
    }
}

}  // namespace

void LevelingStage::commit(const InstanceConfig&, const ParamChange& change)
{
    // Clears the state as the feature is switched off, so that a later start does not resume from
    // bands measured long before.
    if (change.before.rs.enable && !change.now.rs.enable)
        NUV_TVOX_PVT_band_state_reset(reverb_suppression_);
}

void LevelingStage::reset(const InstanceConfig&)
{
    surround_boost_ = {};
    NUV_TVOX_PVT_band_state_reset(reverb_suppression_);
}

bool needs_levels(const Block& block)
{
    // These conditions have to cover those under which the steps below do their work; a feature
    // left out would find no levels when it is the only one on.
    return block.plan.volume_mode == VolumeMode::early || block.params.dialog.enable ||
           block.params.rs.enable || boosts_surrounds(block);
}

void LevelingStage::measure(Block& block, GroupLevels& groups)
{
    turn_stereo_pair(block.signal);
    measure_groups(block, groups);
}

void LevelingStage::boost_surrounds(Block& block, GroupLevels& groups, float last_leveler_gain)
{
    if (nuv::boosts_surrounds(block)) {
        // The member hides the free function of the same name, so the call needs its namespace.
        nuv::boost_surrounds(surround_boost_, block, groups, last_leveler_gain);
    }
}

void LevelingStage::suppress_reverberation(Block& block, GroupLevels& groups)
{
    if (block.params.rs.enable) nuv::suppress_reverberation(reverb_suppression_, block, groups);
}

void LevelingStage::apply_gains(Block& block, GroupLevels& groups)
{
    block.levelling_gain = block.budget.spend_attenuation();
    apply_band_gains(groups, block.rate, block.signal, block.levelling_gain, band_limit(block));
    // Has to come last: the gains were gathered for mid and side and would be wrong for left and
    // right.
    turn_stereo_pair(block.signal);
}

}  // namespace nuv
