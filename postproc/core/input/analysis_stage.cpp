#include "postproc/core/input/analysis_stage.h"

#include <algorithm>

#include "postproc/core/input/pcm_input.h"
#include "postproc/core/input/sample_guard.h"
#include "zepdec/dsp/complex_vector.h"

namespace nuv {
namespace {

constexpr float kInputGain = 0.5f;

unsigned delay_slots(const RateConfig& rate)
{
    return rate.legacy_filterbank ? TQS_hybrid_analysisCL_get_delay(nullptr)
                                  : nuv_tvox_split_filter::kDelay;
}

// One slot of every channel, before and after the filterbank.
struct PcmWork {
    float* samples;
    tqs_cplx* bands;
    void* filterbank;
};

PcmWork carve_pcm_work(zep::Carver& scratch, unsigned bands)
{
    return {scratch.reserve<float>(size_t{kMaxChannels} * bands),
            scratch.reserve<tqs_cplx>(size_t{kMaxChannels} * bands),
            scratch.reserve(NUV_TVOX_PVT_mfb_rcp10km_ana_query_scratch(bands))};
}

}  // namespace

void AnalysisStage::lay_out(zep::Carver& memory, const InstanceConfig& config)
{
    const RateConfig& rate = *config.rate;
    filterbank_memory_ =
        memory.reserve(NUV_TVOX_PVT_mfb_rcp10km_ana_query_mem(kMaxChannels, rate.qmf_bands()));
    delay_ = memory.reserve<tqs_cplx>(size_t{delay_slots(rate)} * kMaxChannels * rate.qmf_bands());
    if (!rate.legacy_filterbank) {
        split_ = memory.take<nuv_tvox_subband_split>();
        return;
    }

    uint32_t static_bytes = 0;
    uint32_t scratch_bytes = 0;
    uint32_t record_bytes = 0;
    TQS_hybrid_analysisCL_query_mem(kHybridFlags, &static_bytes, &scratch_bytes, &record_bytes);
    hybrid_scratch_ = memory.reserve(scratch_bytes);
    for (HybridBank& bank : hybrid_banks_) {
        bank.static_memory = memory.reserve(static_bytes);
        bank.record_memory = memory.reserve(record_bytes);
    }
}

size_t AnalysisStage::scratch_size(const InstanceConfig& config)
{
    return zep::carved_size(
        [&](zep::Carver& dry) { carve_pcm_work(dry, config.rate->qmf_bands()); });
}

void AnalysisStage::restart()
{
    filterbank_ =
        NUV_TVOX_PVT_mfb_rcp10km_ana_init(kMaxChannels, rate_->qmf_bands(), filterbank_memory_);
    if (split_) {
        NUV_TVOX_PVT_subband_split_init(*split_);
    } else {
        for (HybridBank& bank : hybrid_banks_) {
            bank.context = TQS_hybrid_analysisCL_open(kHybridFlags, bank.static_memory,
                                                      hybrid_scratch_, bank.record_memory);
        }
    }
    std::fill(delay_, delayed_slot(delay_slots(*rate_), 0), tqs_cplx{});
    delay_position_ = 0;
}

void AnalysisStage::close()
{
    NUV_TVOX_PVT_mfb_rcp10km_ana_close(*filterbank_);
    if (split_) return;
    for (const HybridBank& bank : hybrid_banks_) TQS_hybrid_analysisCL_close(bank.context);
}

void AnalysisStage::clear_channels(unsigned first, unsigned end)
{
    for (unsigned channel = first; channel < end; ++channel) {
        mfb_clear_channel(*filterbank_, channel);
        if (split_) {
            split_->histories[channel] = {};
        } else {
            TQS_hybrid_analysisCL_init(hybrid_banks_[channel].context);
        }
        for (unsigned position = 0; position < delay_slots(*rate_); ++position) {
            std::fill_n(delayed_slot(position, channel), rate_->qmf_bands(), tqs_cplx{});
        }
    }
}

void AnalysisStage::process(Block& block, unsigned index)
{
    const CallInput& call = block.call;
    block.signal.layout = ChannelLayout::from_word(call.layout);
    block.signal.for_each_buffer(
        [&](nuv_tvox_band_buffer& bands) { bands.channel_count = call.channels; });

    for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
        const size_t input_slot = index * kSlotsPerBlock + slot;
        PerChannel<const tqs_cplx*> qmf_bands;
        if (call.qmf) {
            for (unsigned channel = 0; channel < call.channels; ++channel) {
                qmf_bands[channel] = call.qmf->data[channel][input_slot];
            }
        } else {
            analyse_pcm(block, input_slot * rate_->qmf_bands(), qmf_bands);
        }
        for (unsigned channel = 0; channel < call.channels; ++channel) {
            split_slot(block.signal, channel, slot, qmf_bands[channel]);
        }
        if (++delay_position_ == delay_slots(*rate_)) delay_position_ = 0;
    }
}

// Points `bands` at the results, which lie in the block's scratch.
void AnalysisStage::analyse_pcm(const Block& block, size_t first_sample,
                                PerChannel<const tqs_cplx*>& bands)
{
    const size_t length = rate_->qmf_bands();
    zep::Carver scratch = block.scratch;
    const PcmWork work = carve_pcm_work(scratch, rate_->qmf_bands());

    PerChannel<const float*> in{};
    PerChannel<tqs_cplx*> out{};
    for (unsigned channel = 0; channel < block.call.channels; ++channel) {
        float* samples = work.samples + channel * length;
        read_samples({samples, length}, block.call.pcm, channel, first_sample);
        in[channel] = samples;
        bands[channel] = out[channel] = work.bands + channel * length;
    }
    MfbAnalysis& analyse = rate_->legacy_filterbank ? NUV_TVOX_PVT_mfb_rcp10km_ana_process_legacy
                                                    : NUV_TVOX_PVT_mfb_rcp10km_ana_process;
    analyse(*filterbank_, mfb_tables(*rate_), work.filterbank, block.call.channels, {&out, 1},
            {&in, 1});
}

void AnalysisStage::split_slot(const nuv_tvox_block_record& signal, unsigned channel, unsigned slot,
                               const tqs_cplx* qmf_bands)
{
    const unsigned band_count = rate_->qmf_bands();
    tqs_cplx* out = signal.bands.slot(channel, slot);
    tqs_cplx* ring = delayed_slot(delay_position_, channel);

    // The oldest slot leaves the ring before the new one takes its place.
    std::copy(ring + kSplitQmfBands, ring + kBaseQmfBands, out + kHybridSubBands);
    std::fill(out + kHybridBands, out + kHybridSlotStride, tqs_cplx{});
    if (signal.upper) {
        std::copy(ring + kBaseQmfBands, ring + band_count, signal.upper->slot(channel, slot));
    }
    tqs_CLmpyCLSU_flex(ring, qmf_bands, kInputGain, band_count);
    keep_audio({ring, band_count});

    if (split_) {
        NUV_TVOX_PVT_subband_split_process(*split_, NUV_TVOX_PVT_split_taps_11, channel, out, ring);
    } else {
        TQS_CLhybrid_analysisCL(hybrid_banks_[channel].context, out, ring);
    }
}

tqs_cplx* AnalysisStage::delayed_slot(unsigned position, unsigned channel) const
{
    return delay_ + size_t{position * kMaxChannels + channel} * rate_->qmf_bands();
}

}  // namespace nuv
