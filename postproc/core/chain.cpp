/*
 * Lays out, initialises, resets and runs a Chain, mostly by visiting its stages through
 * for_each_stage. Layout code runs twice, on a dry carver to count the memory and on a real one to
 * place it, so both passes must take the same path. chain_process carves the block buffers once
 * per call and sends the blocks in turn through NUV_TVOX_PVT_block_process. Past audio lives in
 * the stages, and steering, weight floor and meters in the Chain, so blocks must run in signal
 * order.
 */
#include "postproc/core/chain.h"

#include <algorithm>

#include "common/denormal_guard.h"
#include "common/q31.h"
#include "postproc/core/block_core.h"
#include "postproc/core/stages/stereo_snapshot.h"

namespace nuv {
namespace {

// The buffers that last for a whole block; the stages share the scratch behind them.
struct BlockBuffers {
    nuv_tvox_band_buffer bands;
    nuv_tvox_band_buffer upper;
    nuv_tvox_band_buffer stereo_snapshot;
    nuv_tvox_pcm_block pcm;
};

BlockBuffers carve_block_buffers(zep::Carver& scratch, const InstanceConfig& config)
{
    const RateConfig& rate = *config.rate;
    BlockBuffers buffers{carve_band_buffer(scratch, kMaxChannels, kHybridBands),
                         carve_band_buffer(scratch, kMaxChannels, rate.qmf_bands() - kBaseQmfBands),
                         carve_stereo_snapshot(scratch),
                         {}};
    // Only channels below max_channels get sample memory here, whereas the band buffers are carved
    // for kMaxChannels.
    for (unsigned channel = 0; channel < config.max_channels; ++channel) {
        buffers.pcm.channels[channel] = scratch.reserve<float>(rate.frame_length);
    }
    return buffers;
}

nuv_tvox_mi_metadata to_metadata(const ContentSteering& steering)
{
    return {zep::to_q31(steering.leveler_weight), zep::to_q31(steering.ieq_weight),
            zep::to_q31(steering.speech_confidence), zep::to_q31(steering.music_confidence),
            zep::to_q31(steering.virtualizer_amount)};
}

}  // namespace

Chain* chain_lay_out(zep::Carver& memory, const InstanceConfig& config)
{
    Chain* chain = memory.take<Chain>();
    Chain measured{};  // takes the null pointers of a dry run
    Chain& target = chain ? *chain : measured;
    target.config = config;
    target.for_each_stage([&](auto& stage) { stage.lay_out(memory, config); });
    return chain;
}

size_t chain_scratch_size(const InstanceConfig& config)
{
    // The largest need is enough, not the sum: stages that ask for 100, 400 and 250 bytes add 400
    // to the block buffers.
    size_t largest = 0;
    Chain{}.for_each_stage(
        [&](auto& stage) { largest = std::max(largest, stage.scratch_size(config)); });
    return zep::carved_size([&](zep::Carver& dry) {
        carve_block_buffers(dry, config);
        dry.reserve(largest);
    });
}

void chain_init(Chain& chain)
{
    // The stages take their configuration before the reset, which may rely on it:
    // AnalysisStage::restart reads the rate that init stored.
    chain.for_each_stage([&](auto& stage) { stage.init(chain.config); });
    chain_reset(chain);
}

void chain_commit(Chain& chain, const ParamChange& change)
{
    chain.for_each_stage([&](auto& stage) { stage.commit(chain.config, change); });
    if (change.before.tail.regulator.enable && !change.now.tail.regulator.enable) {
        chain.meters.regulator = chain.meters.woofer_regulator = {};
    }
}

void chain_reset(Chain& chain)
{
    chain.steering = {};
    chain.leveler_weight_floor = kNoWeightFloor;
    chain.meters = {};
    chain.for_each_stage([&](auto& stage) { stage.reset(chain.config); });
}

void chain_close(Chain& chain)
{
    NUV_TVOX_PVT_hybrid_analysis_close(chain.analysis);
    chain.renderer.close();
    chain.content_analysis.close();
}

nuv_tvox_mi_metadata chain_process(Chain& chain, const Params& params, const CallInput& call,
                                   const tqs_buffer& out, void* scratch)
{
    // A call without blocks reports default steering, not the stored one, and leaves the chain
    // untouched.
    if (call.blocks == 0) return to_metadata({});
    const zep::DenormalGuard flush_denormals;
    const RateConfig& rate = *chain.config.rate;
    zep::Carver stage_scratch(scratch);
    const BlockBuffers carved = carve_block_buffers(stage_scratch, chain.config);
    // Without new steering from the caller, the values kept in the chain stay in force across
    // calls.
    if (call.steering) chain.steering = *call.steering;

    for (unsigned index = 0; index < call.blocks; ++index) {
        // Each block starts from a fresh copy of the descriptors, because stages write to them, as
        // the analysis does with the channel count. The sample memory behind them is the same for
        // all blocks.
        BlockBuffers buffers = carved;
        Block block{.config = chain.config,
                    .rate = rate,
                    .params = params,
                    .call = call,
                    .steering = chain.steering,
                    .leveler_weight_floor = chain.leveler_weight_floor,
                    .meters = chain.meters,
                    .scratch = stage_scratch,
                    .stereo_snapshot = buffers.stereo_snapshot};
        block.signal.bands = buffers.bands;
        // The pointer stays null at a rate with no bands above kBaseQmfBands; split_slot tests it
        // before it copies the upper bands.
        if (buffers.upper.band_count != 0) block.signal.upper = &buffers.upper;

        NUV_TVOX_PVT_block_process(chain, block, index, buffers.pcm, out);
    }
    return to_metadata(chain.steering);
}

}  // namespace nuv
