/*
 * Makes harmonics from the low hybrid sub-bands of each channel and mixes them into a delayed copy
 * of the input. A block is checked for bass, which drives a fade; the harmonics are then generated
 * as oversampled samples, optionally compressed, and analysed back into hybrid bands. The source
 * is read before the dry delay replaces the block with older audio, and the mix comes after that,
 * so the order in inline_bass_process matters. Filter histories, the fade and the delay live in
 * the state; the scratch memory holds one block's work.
 */
#include "postproc/spatial/bass/inline_bass.h"

#include <algorithm>
#include <cmath>

namespace nuv {
namespace {

using State = nuv_tvox_vbass2_state;

// A block whose lowest hybrid bands sum to less than this has no bass to work on.
constexpr unsigned kActivityBands = 6;
constexpr float kActivityThreshold = 0.00023841858f;

// The coefficients add up to 1, so the gain settles on its target. Keeping about 0.9 of the old
// gain in a block, a full fade takes about 65 blocks.
constexpr OnePole kFade{0.898825228f, 0.101174772f};
// A one-pole approaches its target ever more slowly, so these limits snap the gain to exactly 1 or
// 0.
constexpr float kFadedIn = 0.999f;
constexpr float kFadedOut = 0.001f;

struct Work {
    std::span<BassSignal> harmonics;
    void* analysis;
};

// Measuring and processing both carve through here, which keeps the reserved size in step with its
// use. When the carver gives no memory the span is empty instead of a null pointer with a length.
Work carve_work(zep::Carver& scratch, size_t channels)
{
    BassSignal* harmonics = scratch.buffer<BassSignal>(channels);
    return {{harmonics, harmonics ? channels : 0},
            scratch.reserve(NUV_TVOX_PVT_mfb_rcp10km_ana_query_scratch(kBassOversampling))};
}

bool has_bass(const nuv_tvox_band_buffer& bands)
{
    float sum = 0;
    for (unsigned channel = 0; channel < bands.channel_count; ++channel) {
        for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
            for (const tqs_cplx value : std::span(bands.slot(channel, slot), kActivityBands)) {
                sum += std::abs(value.re) + std::abs(value.im);
            }
        }
        // The sum runs on across channels, so weak bass spread over several of them still counts.
        // Testing after each channel spares the rest once the threshold is reached.
        if (sum >= kActivityThreshold) return true;
    }
    return false;
}

// The filter contents belong to the headroom and the number of sub-bands they were made with. When
// either changes, everything but the fade starts again from silence, and the new values are noted
// for the next comparison.
void follow_parameters(State& state)
{
    const nuv_tvox_vbass2_params& params = state.params;
    if (state.headroom_exponent == params.headroom_exponent &&
        state.source_sub_bands == params.source_sub_bands) {
        return;
    }
    NUV_TVOX_PVT_vbass2_reset(state);
    state.headroom_exponent = params.headroom_exponent;
    state.source_sub_bands = params.source_sub_bands;
}

void generate_harmonics(State& state, uint32_t mode, const nuv_tvox_band_buffer& bands,
                        std::span<BassSignal> harmonics)
{
    for (unsigned channel = 0; channel < bands.channel_count; ++channel) {
        for (unsigned sub_band = 0; sub_band < state.source_sub_bands; ++sub_band) {
            SubBandHarmonics::Slots source;
            for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
                source[slot] = bands.slot(channel, slot)[kBassSubBandPositions[sub_band]];
            }
            // All sub-bands of a channel add into the same signal. `mode` comes from the fade, so
            // harmonics are still made during a fade-out, and it also sets how many weights are
            // passed.
            state.channels[channel].sub_bands[sub_band].add_to(
                harmonics[channel], source,
                {state.params.weights[sub_band].harmonics.data(), mode});
        }
    }
}

void analyse_harmonics(State& state, const Work& work)
{
    const auto channels = static_cast<unsigned>(work.harmonics.size());
    std::array<PerChannel<const float*>, kSlotsPerBlock> in;
    std::array<PerChannel<tqs_cplx*>, kSlotsPerBlock> out;
    for (unsigned index = 0; index < channels; ++index) {
        InlineBassChannel& channel = state.channels[index];
        BassSamples& samples = work.harmonics[index].re;
        // Stores the new harmonics for the next block and takes out the previous ones, which
        // `samples` then holds for the analysis. This swap is the block of delay.
        std::swap(samples, channel.last_harmonics);
        // Moves the last 6 slots to the front as history and returns the position after them,
        // index 6, where the analysis writes the new slots.
        auto newest =
            std::shift_left(channel.qmf_slots.begin(), channel.qmf_slots.end(), kSlotsPerBlock);
        for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
            // One slot of the analysis consumes kBassOversampling real samples.
            in[slot][index] = &samples[slot * kBassOversampling];
            out[slot][index] = newest[slot].data();
        }
    }
    const MfbTables tables{vbass_inline_tables.prototype.data(),
                           vbass_inline_tables.twiddles.data()};
    NUV_TVOX_PVT_mfb_rcp10km_ana_process(*state.analysis, tables, work.analysis, channels, out, in);
}

using MixValues = std::array<tqs_cplx, kMixBandCount>;

MixValues harmonics_in_hybrid_bands(State& state, unsigned channel, unsigned slot)
{
    // The new slot 0 is at index 6. The split reads index 0, 6 slots late, and the whole bands
    // read index 3, 3 slots late.
    constexpr unsigned kWholeBandOffset =
        InlineBassChannel::kSplitBandLag - InlineBassChannel::kWholeBandLag;
    const auto& qmf_slots = state.channels[channel].qmf_slots;
    const auto& whole = qmf_slots[slot + kWholeBandOffset];

    MixValues values;
    // The split keeps a history for each channel, so it has to see every slot once and in order,
    // even if the mix range leaves its bands out.
    NUV_TVOX_PVT_subband_split_process(state.split, NUV_TVOX_PVT_split_taps_11, channel,
                                       values.data(), qmf_slots[slot].data());
    std::copy(whole.begin() + kSplitQmfBands, whole.end(), values.begin() + kHybridSubBands);
    return values;
}

// Raises or lowers the bass itself along with its harmonics.
void add_blend(const nuv_tvox_vbass2_params& params, const tqs_cplx* dry, MixValues& values)
{
    // A sub-band and its mirror image share one weight. What is added here goes through the same
    // gain, roll-off and mix range as the harmonics.
    const auto blend = [&](std::span<const unsigned> positions) {
        for (size_t sub_band = 0; sub_band < positions.size(); ++sub_band) {
            const unsigned band = positions[sub_band];
            values[band] += params.weights[sub_band].blend * dry[band];
        }
    };
    blend(kBassSubBandPositions);
    blend(kMirroredSubBandPositions);
}

void mix_harmonics(State& state, const nuv_tvox_band_buffer& bands)
{
    const nuv_tvox_vbass2_params& params = state.params;
    // The fade moves once per block, so the gain is constant within it.
    const float gain = params.headroom_gain() * state.fade.gain;
    for (unsigned channel = 0; channel < bands.channel_count; ++channel) {
        for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
            // After the exchange, `bands` holds the delayed input, in time with the harmonics.
            tqs_cplx* dry = bands.slot(channel, slot);
            MixValues values = harmonics_in_hybrid_bands(state, channel, slot);
            add_blend(params, dry, values);
            for (unsigned band = 0; band < kMixBandCount; ++band) {
                if (!params.mix.contains(band)) continue;
                dry[band] += values[band] * (gain * params.rolloff_gains[band]);
            }
        }
    }
}

}  // namespace

// A change from one nonzero mode to another takes effect at once, while the gain carries on.
// Towards 0 the last mode is returned until the gain has run out; the reset then clears both, and
// the result is 0.
uint32_t BassFade::step(uint32_t mode)
{
    if (mode != 0) {
        gain = kFade.step(gain, 1);
        if (gain >= kFadedIn) gain = 1;
        last_mode = mode;
    } else {
        gain = kFade.step(gain, 0);
        if (gain <= kFadedOut) *this = {};
    }
    return last_mode;
}

State* inline_bass_lay_out(zep::Carver& memory, const InstanceConfig& config)
{
    const unsigned count = config.max_channels;
    State* state = memory.take<State>();
    const SlotDelay dry(memory, count, kHybridBands, kInlineBassDelay);
    auto* channels = memory.take<InlineBassChannel>(count);
    void* analysis =
        memory.reserve(NUV_TVOX_PVT_mfb_rcp10km_ana_query_mem(count, kBassOversampling));
    // A measuring pass gets no state, so nothing is stored or initialised then, but the same
    // pieces have been carved in the same order.
    if (state) {
        state->dry = dry;
        state->channels = {channels, count};
        state->analysis = NUV_TVOX_PVT_mfb_rcp10km_ana_init(count, kBassOversampling, analysis);
    }
    return state;
}

size_t inline_bass_scratch_size(const InstanceConfig& config)
{
    return zep::carved_size([&](zep::Carver& dry) { carve_work(dry, config.max_channels); });
}

void inline_bass_init(State& state, const RateConfig& rate)
{
    NUV_TVOX_PVT_subband_split_init(state.split);
    state.params = default_inline_bass(rate);
}

void inline_bass_commit(State& state, const RateConfig& rate, const InlineBassParams& before,
                        const InlineBassParams& now)
{
    // The generators and the compressor restart as soon as the mode is turned off. The fade is
    // left alone, so the fade-out plays on from the cleared filters.
    if (before.mode != 0 && now.mode == 0) NUV_TVOX_PVT_vbass2_reset_filters(state);
    derive_inline_bass(state.params, rate, before, now);
}

void NUV_TVOX_PVT_vbass2_reset_filters(State& state)
{
    std::fill(state.channels.begin(), state.channels.end(), InlineBassChannel{});
    state.compressor = {};
}

void NUV_TVOX_PVT_vbass2_reset(State& state)
{
    NUV_TVOX_PVT_vbass2_reset_filters(state);
    // Clears the delay, the analysis and the split histories, which the filter reset leaves alone.
    for (unsigned channel = 0; channel < state.channels.size(); ++channel) {
        inline_bass_clear_channel(state, channel);
    }
}

void inline_bass_clear_channel(State& state, unsigned channel)
{
    state.dry.clear_channel(channel);
    state.channels[channel] = {};
    // The compressor's smoothed gain is shared by all channels, so clearing one channel resets
    // just its level.
    state.compressor.levels[channel] = 0;
    mfb_clear_channel(*state.analysis, channel);
    state.split.histories[channel] = {};
}

void inline_bass_process(State& state, const nuv_tvox_band_buffer& bands, zep::Carver scratch)
{
    follow_parameters(state);
    const nuv_tvox_vbass2_params& params = state.params;
    // A block without bass counts as mode 0, so the harmonics fade out when the bass stops and
    // back in when it returns.
    const uint32_t mode = state.fade.step(has_bass(bands) ? params.mode : 0);
    // The delay runs even when there is nothing to add, so the latency is the same with and
    // without harmonics.
    if (mode == 0) return state.dry.exchange(bands);

    const Work work = carve_work(scratch, bands.channel_count);
    generate_harmonics(state, mode, bands, work.harmonics);
    if (params.compressor.enable) {
        state.compressor.process(params.compressor, params.headroom_gain(), work.harmonics);
    }
    analyse_harmonics(state, work);
    state.dry.exchange(bands);
    mix_harmonics(state, bands);
}

}  // namespace nuv
