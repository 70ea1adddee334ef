/*
 * Runs the volume block on the output levels, measuring the first two channels as one programme
 * and giving all groups the same gains. The tail raises its reference by reference(), and
 * process() adds the same amount back once the gains are found.
 */
#include "postproc/leveling/volume/late_volume.h"

namespace nuv {
namespace {

// The first two channels together, as the mid signal of a programme without side.
nuv_tvox_band_levels programme_levels(const nuv_tvox_band_levels& channels,
                                      const BandVector& hidden_gains)
{
    // A missing second channel counts as silent, so a single one is measured alone.
    const auto channel = [&](unsigned group) {
        return group < channels.group_count ? BandVector(channels[group]) : kSilenceLevel;
    };
    nuv_tvox_band_levels levels;
    levels.group_count = 2;
    levels.band_count = channels.band_count;
    levels[kCentreGroup] = (band_power_sum(channel(0), channel(1)) - hidden_gains).values();
    levels[kFrontGroup] = uniform_bands(kSilenceLevel);
    return levels;
}

}  // namespace

float LateVolume::reference(const Block& block)
{
    if (block.plan.volume_mode != VolumeMode::late) return 0;
    return std::max(block.params.gains.pregain + block.budget.applied, kSilenceLevel) +
           kFullScaleLevel;
}

void LateVolume::process(Block& block, OutputLevels& output, VolumeBlock& volume,
                         const BandVector& hidden_gains)
{
    // These are still the gains of an earlier block, as new ones are assigned further down.
    if (block.plan.holds_late_gains) add_to_all(output);
    if (block.plan.volume_mode != VolumeMode::late) return;

    const BandValues offset = first_bands(reference(block), block.rate.band_count).values();
    NUV_TVOX_PVT_volume_bands_setup(volume, block.rate, output.levels.group_count);
    // Only the centre group carries the programme; the front group was filled with silence.
    gains_ =
        NUV_TVOX_PVT_volume_process(volume, block, programme_levels(output.levels, hidden_gains))
            .gains[kCentreGroup];
    add_to_all(output);
    // Kept apart from `gains_`, so that gains held for later blocks do not contain this offset.
    for (unsigned group = 0; group < output.levels.group_count; ++group)
        add_to(output.levels[group], offset);
}

void LateVolume::add_to_all(OutputLevels& output) const
{
    for (unsigned group = 0; group < output.levels.group_count; ++group)
        add_gains(output, group, gains_);
}

}  // namespace nuv
