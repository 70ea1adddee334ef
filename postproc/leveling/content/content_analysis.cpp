/*
 * Classifies the content of each block and derives from it how strongly other features act. The
 * analyzer yields scores, the tracker smooths them, and process turns the tracker's state into
 * steering values. The state persists between blocks, while the analyzer's work area and the
 * rescaled binaural input are carved from scratch memory for each block. Set-up needs init, commit
 * and reset before the first block, as each fills a different part of the state.
 */
#include "postproc/leveling/content/content_analysis.h"

#include <cmath>

#include "postproc/base/level.h"

namespace nuv {
namespace {

constexpr unsigned kBinauralChannels = 2;
constexpr ContentSteering kNeutralSteering{.virtualizer_amount = 0.408849f};

struct Work {
    MiScratch* analyzer;
    nuv_tvox_band_buffer binaural_input;
};

Work carve_work(zep::Carver& scratch, const InstanceConfig& config)
{
    // scratch_size runs this same function dry, so the reported size follows any change made here.
    return {scratch.reserve<MiScratch>(1),
            carve_band_buffer(scratch, config.mi_extended_analysis ? kBinauralChannels : 0,
                              kHybridBands)};
}

}  // namespace

void ContentAnalysis::lay_out(zep::Carver& memory, const InstanceConfig& config)
{
    if (config.has_content_analysis()) state_ = memory.take<nuv_tvox_mi_state>();
    if (config.mi_extended_analysis) binaural_memory_ = memory.take<MiBinauralMemory>();
}

size_t ContentAnalysis::scratch_size(const InstanceConfig& config)
{
    if (!config.has_content_analysis()) return 0;
    return zep::carved_size([&](zep::Carver& dry) { carve_work(dry, config); });
}

void ContentAnalysis::init(const InstanceConfig& config)
{
    if (state_) state_->analyzer.init(make_mi_config(config), binaural_memory_);
}

void ContentAnalysis::commit(const InstanceConfig&, const ParamChange& change)
{
    if (!state_) return;
    // Undoes an attenuating pregain and the halving on the way into the bands.
    const float pregain = change.now.gains.pregain;
    // A pregain that halves the amplitude gives 2 * 2 = 4; a boosting one is left in and gives 2.
    // Before the first commit the gain is 0, which would silence the binaural input.
    state_->binaural_input_gain = 2 * (pregain < 0 ? level_to_gain(-pregain) : 1);
}

void ContentAnalysis::reset(const InstanceConfig& config)
{
    if (!state_) return;
    NUV_TVOX_PVT_mi_init_reset(state_->analyzer.context, state_->analyzer.config, true, true);
    // The tracker receives the rate family here and not in init.
    state_->tracker = nuv_tvox_mi_tracker(config.rate->family);
}

void ContentAnalysis::close()
{
    // Rebuilt in place: the pointers stay valid, but the analyzer loses its links and its
    // configuration.
    if (state_) std::construct_at(state_);
    if (binaural_memory_) std::construct_at(binaural_memory_);
}

void ContentAnalysis::process(Block& block)
{
    if (!state_ || block.call.steering) return;
    const bool steers = block.plan.any_steering;
    const bool binaural = block.config.mi_extended_analysis &&
                          block.plan.input_channels == kBinauralChannels &&
                          block.params.steering.virtualizer_binaural;
    nuv_tvox_mi_tracker& tracker = state_->tracker;
    // Called even when both are off, so that switches from an earlier block do not linger.
    state_->analyzer.enable(steers, binaural);
    tracker.dialog_amount = block.params.dialog.amount;
    if (steers || binaural) analyse(block, binaural);

    block.steering = steers ? derive_steering(tracker) : kNeutralSteering;
    block.leveler_weight_floor = steers ? mi_aux_weight(tracker.smoothed) : 1;
    if (binaural) {
        const float plain_stereo = NUV_TVOX_PVT_mi_decide(tracker);
        float& amount = block.steering.virtualizer_amount;
        // With steering on, the binaural decision scales the amount: 0.8 and a decision of 0.25
        // give 0.8 * 0.5 = 0.4. Without it, the decision replaces the neutral amount and gives
        // 0.25.
        amount = steers ? amount * std::sqrt(plain_stereo) : plain_stereo;
    }
}

void ContentAnalysis::analyse(const Block& block, bool binaural)
{
    // Carving from a copy leaves the block's own scratch untouched, so the space is free again on
    // return.
    zep::Carver scratch = block.scratch;
    const Work work = carve_work(scratch, block.config);
    const nuv_tvox_band_buffer* input = &block.signal.bands;
    if (binaural) {
        for (unsigned channel = 0; channel < kBinauralChannels; ++channel) {
            // The signal is copied before scaling because later stages still need the block's
            // bands as they are. The main analysis, if on, hears the scaled copy too.
            copy_channel(work.binaural_input, channel, *input, channel);
            scale_channel(work.binaural_input, channel, state_->binaural_input_gain);
        }
        input = &work.binaural_input;
    }

    nuv_tvox_mi_scores scores;
    NUV_TVOX_PVT_mi_analyze(&state_->analyzer, input, &scores, work.analyzer);
    NUV_TVOX_PVT_mi_smooth(state_->tracker, scores);
}

}  // namespace nuv
