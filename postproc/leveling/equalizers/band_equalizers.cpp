/*
 * Adds fixed gains per band to the output groups, both to their levels and to the gains gathered
 * for them. The bass curve is prepared on a parameter change and read in each block, while the
 * other gains are converted from the block's parameters as they are used.
 */
#include "postproc/leveling/equalizers/band_equalizers.h"

#include "postproc/leveling/bands/visualiser.h"
#include "postproc/leveling/equalizers/bass_enhancer_curve.h"

namespace nuv {
namespace {

void equalize(OutputLevels& output, unsigned group, const BandVector& gains)
{
    // Only the level is held at silence or above. The gain is gathered in full, so a cut in a
    // silent band still counts.
    output.levels[group] = max(gains + output.levels[group], kSilenceLevel).values();
    output.gains[group] = (gains + output.gains[group]).values();
}

void equalize_all(OutputLevels& output, const BandVector& gains)
{
    for (unsigned group = 0; group < output.levels.group_count; ++group)
        equalize(output, group, gains);
}

}  // namespace

void ToneControls::commit(const InstanceConfig& config, const ParamChange& change)
{
    if (!change.touches(ParamGroup::bass_enhancer)) return;
    // Computed even while the enhancer is off, since process() checks the switch itself.
    bass_shelf_ = NUV_TVOX_PVT_bass_enhancer_curve(change.now.tail.bass_enhancer, *config.rate);
}

void ToneControls::process(Block& block, OutputLevels& output) const
{
    const TailParams& tail = block.params.tail;
    if (tail.graphic_equalizer.enable) {
        const BandVector gains = steps_to_levels(tail.graphic_equalizer.gains);
        equalize_all(output, gains);
        show_gains(block, gains, StepRounding::down);
    }
    if (tail.bass_enhancer.enable) {
        equalize_all(output, bass_shelf_);
        show_gains(block, 0.5f * bass_shelf_, StepRounding::down);  // shown at half its size
    }
}

void run_audio_optimizer(const Block& block, OutputLevels& output)
{
    const AudioOptimizerParams& params = block.params.tail.audio_optimizer;
    if (!params.enable) return;
    for (unsigned group = 0; group < output.levels.group_count; ++group) {
        // The gains are stored by output channel, so the group's index is translated first.
        equalize(output, group, steps_to_levels(params.gains[output.channel_of[group]]));
    }
}

}  // namespace nuv
