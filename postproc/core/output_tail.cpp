#include "postproc/core/output_tail.h"

#include <algorithm>

#include "postproc/leveling/band_gains.h"
#include "postproc/leveling/band_meter.h"
#include "postproc/leveling/bands/visualiser.h"

namespace nuv {
namespace {

// Every channel that carries signal is a group of its own.
void measure_channels(const Block& block, float reference, OutputLevels& output)
{
    const nuv_tvox_block_record& signal = block.signal;
    unsigned groups = 0;
    output.group_of.fill(kNoGroup);
    for (unsigned channel = 0; channel < signal.bands.channel_count; ++channel) {
        if (signal.is_silent(channel)) continue;
        output.channel_of[groups] = channel;
        output.group_of[channel] = groups++;
    }
    NUV_TVOX_PVT_group_band_levels(signal.bands, block.rate, groups, reference, output);
}

void keep_detector_levels(const nuv_tvox_tail_state& tail, const Block& block, OutputLevels& output)
{
    if (!block.params.tail.regulator.speaker_distortion_enable) return;
    output.detector_levels = output.levels;
    tail.complex_equalizer.discount(block, output);
}

bool needs_band_gains(const Block& block)
{
    const TailParams& tail = block.params.tail;
    return tail.regulator.enable || tail.graphic_equalizer.enable || tail.bass_enhancer.enable ||
           tail.audio_optimizer.enable || tail.bass_drc.enable ||
           block.plan.volume_mode == VolumeMode::late || block.plan.holds_late_gains;
}

// As much of the tail gain as the loudest band has room for.
float broadband_gain(const Block& block, const OutputLevels& output)
{
    const float gain = block.budget.tail_gain();
    if (gain <= 0) return gain;
    const BandValues loudest = output.levels.loudest();
    return std::min(gain, kFullScaleLevel - *std::max_element(loudest.begin(), loudest.end()));
}

// Returns the level by which the output stage has still to raise the block.
float level_output(Chain& chain, Block& block, const LastBlock& last)
{
    nuv_tvox_tail_state& tail = chain.tail;
    show_budget(block);
    tail.regulators.follow_switches(block);
    tail.complex_equalizer.process(block);

    OutputLevels output;
    measure_channels(block, LateVolume::reference(block) - block.optimizer_offset, output);
    // The volume block's second place, for a block that the plan puts late.
    tail.late_volume.process(block, output, chain.volume, chain.dialogue_enhancer.hidden_boost());
    keep_detector_levels(tail, block, output);
    tail.tone_controls.process(block, output);
    show_levels(block, output.levels);

    if (!needs_band_gains(block)) return broadband_gain(block, output) + block.optimizer_offset;

    run_audio_optimizer(block, output);
    tail.bass_drc.process(block, output);
    tail.regulators.process(block, output, last.limiter_gains);

    const float gain = block.budget.tail_gain();
    apply_band_gains(output, block.rate, block.signal, gain + block.optimizer_offset,
                     kFullScaleLevel - gain);
    return 0;
}

}  // namespace

void run_output_tail(Chain& chain, Block& block, const LastBlock& last, nuv_tvox_pcm_block& pcm)
{
    const float gain_offset = block.config.has_tail()
                                  ? level_output(chain, block, last)
                                  : block.budget.tail_gain() + block.optimizer_offset;
    chain.renderer.process(block, gain_offset, pcm);
    update_visualiser(block);
}

}  // namespace nuv
