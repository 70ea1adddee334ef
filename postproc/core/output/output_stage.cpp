/*
 * Turns a block of hybrid bands into limited PCM. The stage and all its buffers lie in one region
 * of the caller's memory, which a single layout function both measures and places. For each block
 * the gain is applied in the bands, every channel is synthesised slot by slot, and the hearing
 * protection runs ahead of two limiters, one for the routed woofer channel and one for the rest.
 * Synthesis histories and limiter state carry over between blocks, so a change of the channels has
 * to clear them first.
 */
#include "postproc/core/output/output_stage.h"

#include <algorithm>

#include "dsp/fft/pair_selection.h"
#include "postproc/base/filterbank/modulated.h"
#include "postproc/base/filterbank/subband_split.h"

namespace nuv {
namespace {

using OutputStage = nuv_tvox_output_stage;

// In a dry run the span is empty, so nothing can reach memory that was only counted.
std::span<float> carve_floats(zep::Carver& memory, size_t count)
{
    float* values = memory.buffer<float>(count);
    return {values, memory.live() ? count : 0};
}

// Runs once on a dry carver to count the bytes and once on a live one to place them. Every carve
// has to come before the early return, or the count would fall short of what the live run takes.
OutputStage* lay_out(zep::Carver& memory, unsigned channels, const RateConfig& rate)
{
    const size_t bands = rate.qmf_bands();
    // Only the third size is used; the bank is opened with null for the other two regions.
    uint32_t unused = 0;
    uint32_t hybrid_bytes = 0;
    TQS_hybrid_synthesisCL_query_mem(kHybridFlags, &unused, &unused, &hybrid_bytes);

    auto* stage = memory.take<OutputStage>();
    void* hybrid = memory.reserve(hybrid_bytes);
    const auto histories = carve_floats(memory, channels * mfb_history_floats(rate.qmf_bands()));
    const auto main_delay = carve_floats(memory, channels * bands);
    const auto woofer_delay = carve_floats(memory, bands);
    const auto levels = carve_floats(memory, nuv_tvox_hearing_protection::history_length(rate));
    if (!stage) return nullptr;

    stage->rate = &rate;
    stage->hybrid.memory = hybrid;
    stage->synthesis_histories = histories;
    stage->main_limiter.delay = main_delay;
    stage->woofer_limiter.delay = woofer_delay;
    stage->hearing_protection = {rate, levels};
    return stage;
}

struct SynthesisWork {
    tqs_cplx* qmf_bands;
    void* filterbank;
};

// Shared by the size query and the synthesis, so the scratch asked for is the scratch taken.
SynthesisWork carve_work(zep::Carver& scratch, unsigned bands)
{
    return {scratch.reserve<tqs_cplx>(bands),
            scratch.reserve(NUV_TVOX_PVT_mfb_rcp10km_ana_query_scratch(bands))};
}

void clear_synthesis(OutputStage& stage)
{
    std::fill(stage.synthesis_histories.begin(), stage.synthesis_histories.end(), 0.0f);
}

// No channel may carry on with the audio that another one left behind.
void follow_channels(OutputStage& stage, unsigned channel_count, WooferRouting woofer)
{
    // The histories are indexed by channel and survive a new woofer routing. The limiter delays
    // are indexed by position among the selected channels: with channel 3 as the woofer, channel 4
    // uses the fourth main delay, and without a woofer the fifth. Both limiters therefore restart
    // in either case.
    if (channel_count != stage.channel_count) clear_synthesis(stage);
    if (channel_count != stage.channel_count || woofer != stage.woofer) {
        restart_limiter(stage.main_limiter);
        restart_limiter(stage.woofer_limiter);
    }
    stage.channel_count = channel_count;
    stage.woofer = woofer;
}

void apply_gain(nuv_tvox_block_record& signal, float level)
{
    // Level 0 is a gain of one.
    if (level == 0) return;
    const float gain = level_to_gain(level);
    signal.for_each_buffer([&](const nuv_tvox_band_buffer& bands) {
        for (unsigned channel = 0; channel < bands.channel_count; ++channel) {
            if (!signal.is_silent(channel)) scale_channel(bands, channel, gain);
        }
    });
}

// Assembles the QMF bands of one slot: the hybrid synthesis supplies the lowest, the hybrid bands
// behind the sub-bands follow from kSplitQmfBands on, and the upper buffer, if there is one,
// starts at kBaseQmfBands.
void merge_bands(const OutputStage& stage, const nuv_tvox_block_record& signal, unsigned channel,
                 unsigned slot, tqs_cplx* qmf_bands)
{
    const tqs_cplx* hybrid = signal.bands.slot(channel, slot);
    TQS_CLhybrid_synthesisCL(stage.hybrid.bank, qmf_bands, hybrid);
    std::copy(hybrid + kHybridSubBands, hybrid + kHybridBands, qmf_bands + kSplitQmfBands);
    if (!signal.upper) return;

    tqs_cplx* upper = qmf_bands + kBaseQmfBands;
    if (channel < signal.upper->channel_count) {
        std::copy_n(signal.upper->slot(channel, slot), signal.upper->band_count, upper);
    } else {
        // The work buffer is shared by all channels, so a channel without upper bands must zero
        // them or it would play those of the channel before.
        std::fill_n(upper, signal.upper->band_count, tqs_cplx{});
    }
}

// Silent channels too: their histories may still ring.
void synthesise(OutputStage& stage, const Block& block, const nuv_tvox_pcm_block& pcm)
{
    const RateConfig& rate = *stage.rate;
    const unsigned bands = rate.qmf_bands();
    const MfbTables tables = mfb_tables(rate);
    // A copy, so that taking scratch here does not advance the block's own carver.
    zep::Carver scratch = block.scratch;
    const SynthesisWork work = carve_work(scratch, bands);

    for (unsigned channel = 0; channel < pcm.channel_count; ++channel) {
        float* history = &stage.synthesis_histories[channel * mfb_history_floats(bands)];
        for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
            merge_bands(stage, block.signal, channel, slot, work.qmf_bands);
            // Each slot yields one sample per QMF band: with 64 bands, slot 3 is written from
            // sample 192 on.
            NUV_TVOX_PVT_mfb_rcp10km_syn_process(history, stage.fft, tables, work.filterbank, bands,
                                                 rate.legacy_filterbank, work.qmf_bands,
                                                 pcm.channels[channel] + size_t{slot} * bands);
        }
    }
}

// Runs the limiter over the block's `selected` channels and returns its lowest gain as a level.
float limit(nuv_tvox_peak_limiter& limiter, const nuv_tvox_pcm_block& pcm, ChannelMask selected,
            float peak)
{
    constexpr float kLowestGain = 3.1622775e-07f;  // -130 dB
    PerChannel<float*> channels;
    size_t count = 0;
    for (unsigned channel = 0; channel < pcm.channel_count; ++channel) {
        if ((selected & channel_bit(channel)) != 0) channels[count++] = pcm.channels[channel];
    }
    // With no woofer the mask is empty; the limiter is then left untouched and reports no
    // reduction.
    if (count == 0) return 0;

    // A peak of 1 gives a threshold of about 0.09975, which the output gain of about 10.02 brings
    // to 0.99987.
    limiter.threshold = peak * kLimiterFullScale;
    const std::span<float*> sub_blocks(channels.data(), count);
    float lowest = 1;
    for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
        NUV_TVOX_PVT_peak_scale(limiter, sub_blocks, sub_blocks);
        lowest = std::min(lowest, limiter.envelope.gain);
        // Advances local copies of the pointers; those in `pcm` keep pointing at the start of the
        // block.
        for (float*& samples : sub_blocks) samples += limiter.length;
    }
    if (lowest == 1) return 0;
    // The floor keeps the logarithm away from zero, and the upper bound keeps its error from
    // reporting a reduction as a raise.
    return std::min(quadratic_log2(std::max(lowest, kLowestGain)) * kLevelPerDoubling, 0.0f);
}

}  // namespace

void NUV_TVOX_PVT_hybrid_synthesis_setup(nuv_tvox_hybrid_synthesis_set& set)
{
    set.bank = TQS_hybrid_synthesisCL_open(kHybridFlags, nullptr, nullptr, set.memory);
}

// Returns the larger of the published size and the measured layout, so the layout always fits. For
// 64 bands and 8 channels the published part is 256 + 21088 + 882 = 22226, plus four times the
// history length.
size_t NUV_TVOX_PVT_output_stage_query_mem(const RateConfig& rate, unsigned max_channels)
{
    // The least that integrators are told to expect.
    const size_t bands = rate.qmf_bands();
    const size_t published = 4 * bands + max_channels * (40 * bands + 76) +
                             4 * nuv_tvox_hearing_protection::history_length(rate) + 882;
    return std::max(published,
                    zep::carved_size([&](zep::Carver& dry) { lay_out(dry, max_channels, rate); }));
}

size_t output_stage_query_scratch(const RateConfig& rate)
{
    return zep::carved_size([&](zep::Carver& dry) { carve_work(dry, rate.qmf_bands()); });
}

// `memory` must hold what the query returned for the same arguments. The stage keeps a pointer to
// `rate`, which has to outlive it.
OutputStage* NUV_TVOX_PVT_output_stage_init(void* memory, unsigned max_channels,
                                            const RateConfig& rate)
{
    zep::Carver carver(memory);
    OutputStage* stage = lay_out(carver, max_channels, rate);
    stage->fft = tqs::select_forward_pair(static_cast<int>(rate.qmf_bands()));
    NUV_TVOX_PVT_hybrid_synthesis_setup(stage->hybrid);
    output_stage_reset(*stage);
    return stage;
}

void output_stage_reset(OutputStage& stage)
{
    clear_synthesis(stage);
    stage.hearing_protection.reset();
    // Rebuilding a limiter, unlike restarting it, also returns the held gains to 1. Each one keeps
    // the delay memory it was laid out with.
    for (nuv_tvox_peak_limiter* limiter : {&stage.main_limiter, &stage.woofer_limiter}) {
        *limiter =
            make_peak_limiter(stage.rate->sample_rate, stage.rate->qmf_bands(), limiter->delay);
    }
    stage.limiter_gains = {};
}

void output_stage_close(OutputStage& stage)
{
    TQS_hybrid_synthesisCL_close(stage.hybrid.bank);
}

void NUV_TVOX_PVT_output_stage_process(OutputStage& stage, Block& block, float gain_offset,
                                       nuv_tvox_pcm_block& pcm)
{
    pcm.channel_count = block.signal.bands.channel_count;
    pcm.length = stage.rate->frame_length;
    follow_channels(stage, pcm.channel_count, block.woofer);

    apply_gain(block.signal, gain_offset);
    synthesise(stage, block, pcm);
    stage.hearing_protection.process(pcm, block.params.hearing_protection);

    // Without a woofer the mask is 0 and its complement hands every channel to the main limiter.
    // Otherwise each channel passes through exactly one of the two, after the hearing protection,
    // so that its result is limited as well.
    const ChannelMask woofer = block.woofer.enable ? channel_bit(block.woofer.channel) : 0;
    const float peak = block.params.peak_limiter_peak;
    stage.limiter_gains = {limit(stage.main_limiter, pcm, ~woofer, peak),
                           limit(stage.woofer_limiter, pcm, woofer, peak)};
}

}  // namespace nuv
