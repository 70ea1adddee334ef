/*
 * Measures the output channels and turns the rest of the block's gain budget into either one level
 * for the whole block or gains per band. The measurement has to come first, since the broadband
 * gain and the detector levels are taken from its result. All paths add the optimizer offset on
 * top of the tail gain.
 */
#include "postproc/core/output_tail.h"

#include <algorithm>

#include "postproc/leveling/band_gains.h"
#include "postproc/leveling/band_meter.h"
#include "postproc/leveling/volume/late_volume.h"

namespace nuv {
namespace {

// As much of the tail gain as the loudest band has room for.
float gain_with_room(const Block& block, const OutputLevels& output)
{
    const float gain = block.budget.tail_gain();
    // A cut is passed on whole; only a raise needs room.
    if (gain <= 0) return gain;
    const BandValues loudest = output.levels.loudest();
    // A gain of 6 with the loudest band 4 below full scale gives 4. A band already 2 above it
    // turns the raise into -2.
    return std::min(gain, kFullScaleLevel - *std::max_element(loudest.begin(), loudest.end()));
}

}  // namespace

void measure_output_channels(const Block& block, OutputLevels& output)
{
    const float reference = LateVolume::reference(block) - block.optimizer_offset;
    const nuv_tvox_block_record& signal = block.signal;
    unsigned groups = 0;
    output.group_of.fill(kNoGroup);
    for (unsigned channel = 0; channel < signal.bands.channel_count; ++channel) {
        if (signal.is_silent(channel)) continue;
        // Groups are numbered without gaps: if channel 1 of three is silent, groups 0 and 1 are
        // channels 0 and 2, and channel 1 stays at kNoGroup.
        output.channel_of[groups] = channel;
        output.group_of[channel] = groups++;
    }
    NUV_TVOX_PVT_group_band_levels(signal.bands, block.rate, groups, reference, output);
}

void keep_detector_levels(const ComplexEqualizer& equalizer, const Block& block,
                          OutputLevels& output)
{
    // With the check off, the detector levels keep whatever they held before.
    if (!block.params.tail.regulator.speaker_distortion_enable) return;
    output.detector_levels = output.levels;
    equalizer.discount(block, output);
}

bool needs_band_gains(const Block& block)
{
    const TailParams& tail = block.params.tail;
    return tail.regulator.enable || tail.graphic_equalizer.enable || tail.bass_enhancer.enable ||
           tail.audio_optimizer.enable || tail.bass_drc.enable ||
           block.plan.volume_mode == VolumeMode::late || block.plan.holds_late_gains;
}

float broadband_gain(const Block& block, const OutputLevels& output)
{
    return gain_with_room(block, output) + block.optimizer_offset;
}

void apply_tail_gains(const Block& block, OutputLevels& output)
{
    const float gain = block.budget.tail_gain();
    apply_band_gains(output, block.rate, block.signal, gain + block.optimizer_offset,
                     kFullScaleLevel - gain);
}

// Looks at no measured levels, so nothing is held back for headroom.
float unshaped_gain(const Block& block)
{
    return block.budget.tail_gain() + block.optimizer_offset;
}

}  // namespace nuv
