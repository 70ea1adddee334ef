/*
 * Turns the input into hybrid bands slot by slot. For each slot, process takes every channel's QMF
 * bands from the caller or from analyse_pcm, and split_slot passes them through a delay ring that
 * keeps the unsplit bands in step with the split ones. The lowest bands then go through one of two
 * splits: the subband split inside split_slot, or split_hybrid once all channels are in place. All
 * channels share the ring positions, which therefore advance once per slot and not per channel.
 */
#include "postproc/core/input/analysis_stage.h"

#include <algorithm>
#include <bit>

#include "common/ring_position.h"
#include "dsp/filterbank/hybrid_split.h"
#include "dsp/simd.h"
#include "postproc/core/input/pcm_input.h"
#include "postproc/core/input/sample_guard.h"

namespace nuv {
namespace {

using tqs::hybrid::kSplitBands;
using tqs::hybrid::kTaps;

// Applied in split_slot as a slot enters the ring, so PCM and QMF input are scaled alike.
constexpr float kInputGain = 0.5f;

// The widest vector splits this many channels at once; the channels after the last are read too.
static_assert(kMaxChannels % (simd::kLanes / 2) == 0);
// split_slot copies the unsplit bands from kSplitQmfBands on, while the hybrid split covers
// kSplitBands; if the two differed, bands would be lost or written twice.
static_assert(kSplitBands == kSplitQmfBands);
static_assert(kHybridFlags == (TQS_HYBRID_16_BANDS | TQS_HYBRID_VARIANT));

// The factor 2 is for the second copy of each slot, which lets split_hybrid read a window without
// wrapping.
constexpr size_t kHybridHistoryValues = size_t{kSplitBands} * 2 * kTaps * kMaxChannels;

unsigned delay_slots(const RateConfig& rate)
{
    return rate.legacy_filterbank ? tqs::hybrid::kCentreTap : nuv_tvox_split_filter::kDelay;
}

// One slot of every channel, before and after the filterbank.
struct PcmWork {
    float* samples;
    tqs_cplx* bands;
    void* filterbank;
};

// Used by both scratch_size and analyse_pcm, so that the size measured is the size taken.
PcmWork carve_pcm_work(zep::Carver& scratch, unsigned bands)
{
    return {scratch.reserve<float>(size_t{kMaxChannels} * bands),
            scratch.reserve<tqs_cplx>(size_t{kMaxChannels} * bands),
            scratch.reserve(NUV_TVOX_PVT_mfb_rcp10km_ana_query_scratch(bands))};
}

}  // namespace

void AnalysisStage::lay_out(zep::Carver& memory, const InstanceConfig& config)
{
    // The rate comes from the configuration because rate_ is not set until init, which runs after
    // the layout.
    const RateConfig& rate = *config.rate;
    filterbank_memory_ =
        memory.reserve(NUV_TVOX_PVT_mfb_rcp10km_ana_query_mem(kMaxChannels, rate.qmf_bands()));
    delay_ = memory.reserve<tqs_cplx>(size_t{delay_slots(rate)} * kMaxChannels * rate.qmf_bands());
    // Only one of the two histories is laid out. From here on, split_ being null or not is what
    // selects the path in restart, clear_channels and process.
    if (rate.legacy_filterbank) {
        hybrid_history_ = memory.reserve<tqs_cplx>(kHybridHistoryValues);
    } else {
        split_ = memory.take<nuv_tvox_subband_split>();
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
        std::fill_n(hybrid_history_, kHybridHistoryValues, tqs_cplx{});
        hybrid_position_ = 0;
    }
    // Position delay_slots, channel 0 lies just past the last slot, so the fill covers the whole
    // reservation: with 6 positions it ends at 6 * kMaxChannels * qmf_bands values.
    std::fill(delay_, delayed_slot(delay_slots(*rate_), 0), tqs_cplx{});
    delay_position_ = 0;
}

void AnalysisStage::close()
{
    NUV_TVOX_PVT_mfb_rcp10km_ana_close(*filterbank_);
}

void AnalysisStage::clear_channels(unsigned first, unsigned end)
{
    // The ring positions stay as they are, since the channels still in use depend on them.
    for (unsigned channel = first; channel < end; ++channel) {
        mfb_clear_channel(*filterbank_, channel);
        if (split_) {
            split_->histories[channel] = {};
        } else {
            for (unsigned band = 0; band < kSplitBands; ++band) {
                // Both copies of each slot have to go, or old audio would come back as the window
                // moves on.
                for (unsigned position = 0; position < 2 * kTaps; ++position) {
                    *hybrid_value(band, position, channel) = {};
                }
            }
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
        // Slots count through the whole call, not the block: slot 3 of block 2 is input slot 2 *
        // kSlotsPerBlock + 3.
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
        // This has to wait for the loop above, because one vector load reads the histories of
        // several channels.
        if (!split_) split_hybrid(block.signal, call.channels, slot);
        delay_position_ = zep::ring_next(delay_position_, delay_slots(*rate_));
    }
}

// Points `bands` at the results, which lie in the block's scratch.
void AnalysisStage::analyse_pcm(const Block& block, size_t first_sample,
                                PerChannel<const tqs_cplx*>& bands)
{
    const size_t length = rate_->qmf_bands();
    // Carving from a copy leaves the block's scratch unchanged, so each slot reuses the same
    // memory. The results hold only until the next carve from it, and process consumes them before
    // the next slot.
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
    // A slot's stride is wider than its bands, and scratch memory may hold old values, so the
    // remainder is zeroed.
    std::fill(out + kHybridBands, out + kHybridSlotStride, tqs_cplx{});
    if (signal.upper) {
        std::copy(ring + kBaseQmfBands, ring + band_count, signal.upper->slot(channel, slot));
    }
    scale_to_audio(ring, qmf_bands, kInputGain, band_count);

    if (split_) {
        // The split gets the slot that has just entered the ring, not the delayed one, since it
        // brings its own delay.
        NUV_TVOX_PVT_subband_split_process(*split_, NUV_TVOX_PVT_split_taps_11, channel, out, ring);
    } else {
        // Example: a slot written at position 0 also lands at kTaps. The window 1..kTaps then
        // holds the kTaps - 1 earlier slots, oldest first, and ends with this one.
        for (unsigned band = 0; band < kSplitBands; ++band) {
            *hybrid_value(band, hybrid_position_, channel) = ring[band];
            *hybrid_value(band, hybrid_position_ + kTaps, channel) = ring[band];
        }
    }
}

// Splits the three lowest bands of the slot that split_slot brought into the ring, for every
// channel: as many channels at once as the widest vector holds, and a last one or two in a narrow
// vector.
void AnalysisStage::split_hybrid(const nuv_tvox_block_record& signal, unsigned channels,
                                 unsigned slot)
{
    // With vectors of 8 floats, which hold 4 complex channels, a call of 6 channels splits 0 to 3
    // in a wide pass and 4 and 5 in a narrow one. With 7 channels, a second wide pass covers 4 to
    // 7.
    unsigned first = 0;
    const auto split = [&]<class Vector>(Vector) __attribute__((always_inline))
    {
        constexpr unsigned kLanes = simd::lanes<Vector> / 2;
        std::array<tqs::hybrid::Window<Vector>, kSplitBands> windows;
        for (unsigned band = 0; band < kSplitBands; ++band) {
            for (unsigned tap = 0; tap < kTaps; ++tap) {
                // One load takes the same band and tap of kLanes neighbouring channels, starting
                // at channel first.
                windows[band][tap] =
                    simd::load<Vector>(hybrid_value(band, hybrid_position_ + 1 + tap, first));
            }
        }
        // Sub-band i of channel first + lane is value i * kLanes + lane.
        const auto sub_bands = std::bit_cast<std::array<tqs_cplx, kHybridSubBands * kLanes>>(
            tqs::hybrid::split_into_variant(windows));
        // Lanes past the last channel were computed from unused histories and are dropped here.
        for (unsigned lane = 0; lane < kLanes && first + lane < channels; ++lane) {
            tqs_cplx* out = signal.bands.slot(first + lane, slot);
            for (unsigned i = 0; i < kHybridSubBands; ++i) out[i] = sub_bands[i * kLanes + lane];
        }
        first += kLanes;
    };
    while (first + 2 < channels) split(simd::f32v{});
    if (first < channels) split(simd::f32x4{});
    hybrid_position_ = zep::ring_next(hybrid_position_, kTaps);
}

// Channels are the innermost index, so neighbouring channels are adjacent in memory, as the vector
// loads need.
tqs_cplx* AnalysisStage::hybrid_value(unsigned band, unsigned position, unsigned channel) const
{
    return hybrid_history_ + (size_t{band} * 2 * kTaps + position) * kMaxChannels + channel;
}

// Here the bands are innermost instead: each channel's slot is one contiguous run that can be
// copied whole.
tqs_cplx* AnalysisStage::delayed_slot(unsigned position, unsigned channel) const
{
    return delay_ + size_t{position * kMaxChannels + channel} * rate_->qmf_bands();
}

}  // namespace nuv
