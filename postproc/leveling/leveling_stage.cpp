#include "postproc/leveling/leveling_stage.h"

#include "postproc/base/routing/channel_ops.h"
#include "postproc/leveling/band_gains.h"
#include "postproc/leveling/band_meter.h"
#include "postproc/leveling/headroom.h"

namespace nuv {
namespace {

// The band level of a full-scale signal.
constexpr float kFullScaleInput = -0.0924661532f;

bool needs_levels(const Block& block)
{
    return block.plan.volume_mode == VolumeMode::early || block.params.dialog.enable ||
           block.params.rs.enable || boosts_surrounds(block);
}

// Mono has a silent second group.
unsigned count_groups(ChannelLayout layout)
{
    return layout.ear_level > 2 ? kChannelGroups : 2;
}

unsigned group_of(const nuv_tvox_block_record& signal, unsigned channel)
{
    // Mid, side, an unused centre and the LFE.
    constexpr std::array kNarrowGroups{kCentreGroup, kFrontGroup, kNoGroup, kCentreGroup};
    constexpr std::array kWideGroups{kFrontGroup, kFrontGroup, kCentreGroup, kFrontGroup};
    if (channel >= signal.bands.channel_count || signal.is_silent(channel)) return kNoGroup;
    if (channel > kLfe) return kSurroundGroup;
    return signal.layout.ear_level > 2 ? kWideGroups[channel] : kNarrowGroups[channel];
}

// The levels are those of the programme as it was ahead of the pregain.
void measure_groups(const Block& block, GroupLevels& groups)
{
    const nuv_tvox_block_record& signal = block.signal;
    for (unsigned channel = 0; channel < kMaxChannels; ++channel) {
        groups.group_of[channel] = group_of(signal, channel);
    }
    const float reference = std::max(block.params.gains.pregain, kSilenceLevel) + kFullScaleInput;
    NUV_TVOX_PVT_group_band_levels(signal.bands, block.rate, count_groups(signal.layout), reference,
                                   groups);
    if (signal.layout.ear_level == 1) groups.levels[kFrontGroup] = uniform_bands(kSilenceLevel);
}

// The channels that the rendering leaves of the block.
unsigned rendered_channels(const Block& block)
{
    const BlockPlan& plan = block.plan;
    if (plan.headphone) return 2;
    if (!plan.speaker_virtualizer) {
        return std::min(block.signal.bands.channel_count, plan.processing_layout.total());
    }
    if (plan.advanced_speaker) return 2;
    return plan.processing_layout.ear_level == 5 ? k5_1_2.total() : k7_1_2.total();
}

// 20 dB above full scale, or 10 dB when channels are still to be added together.
float band_limit(const Block& block)
{
    return rendered_channels(block) < block.plan.input_channels ? 0.0770815387f : 0.154004619f;
}

// To mid and side, and back.
void turn_stereo_pair(nuv_tvox_block_record& signal)
{
    if (signal.layout.ear_level == 2) signal.for_each_buffer(NUV_TVOX_PVT_pairs_mid_side);
}

}  // namespace

void LevelingStage::commit(const InstanceConfig&, const ParamChange& change)
{
    if (change.before.rs.enable && !change.now.rs.enable)
        NUV_TVOX_PVT_band_state_reset(reverb_suppression_);
}

void LevelingStage::reset(const InstanceConfig&)
{
    surround_boost_ = {};
    NUV_TVOX_PVT_band_state_reset(reverb_suppression_);
}

void LevelingStage::process(Block& block, DialogueEnhancer& dialogue, VolumeBlock& volume)
{
    const BlockPlan& plan = block.plan;
    if (plan.volume_mode != VolumeMode::late) {
        NUV_TVOX_PVT_volume_bands_setup(volume, block.rate, count_groups(block.signal.layout));
    }
    if (plan.volume_mode != plan.previous_volume_mode) volume.restart = true;
    if (!needs_levels(block)) return apply_headroom(block);

    GroupLevels groups;
    turn_stereo_pair(block.signal);
    measure_groups(block, groups);
    gather_gains(block, groups, dialogue, volume);
    block.levelling_gain = block.budget.spend_attenuation();
    apply_band_gains(groups, block.rate, block.signal, block.levelling_gain, band_limit(block));
    turn_stereo_pair(block.signal);
}

void LevelingStage::gather_gains(Block& block, GroupLevels& groups, DialogueEnhancer& dialogue,
                                 VolumeBlock& volume)
{
    if (boosts_surrounds(block))
        boost_surrounds(surround_boost_, block, groups, volume.leveler_gain);
    if (block.params.rs.enable) suppress_reverberation(reverb_suppression_, block, groups);
    if (block.params.dialog.enable) dialogue.process(block, groups, volume.leveler_gain);
    if (!can_steer_leveler(block)) block.leveler_weight_floor = kNoWeightFloor;

    if (block.plan.volume_mode != VolumeMode::early) return;
    const VolumeResult result = NUV_TVOX_PVT_volume_process(volume, block, groups.levels);
    for (unsigned group = 0; group < groups.levels.group_count; ++group) {
        add_gains(groups, group, result.gains[group]);
    }
}

}  // namespace nuv
