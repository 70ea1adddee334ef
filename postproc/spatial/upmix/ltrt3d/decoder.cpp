/*
 * Turns one block of a pair into all channels but the LFE, band by band. The input is first copied
 * into a history of three blocks, from which everything is rendered, so the buffer can be
 * overwritten in the end. In each band the smoothed statistics of the pair give the steering, the
 * steering gives every channel its gains for the three blocks, and a common make-up gain then
 * corrects the level. The state needs init before the first block, because the smoothing table is
 * null until then.
 */
#include "postproc/spatial/upmix/ltrt3d/decoder.h"

#include <algorithm>

#include "common/ring_position.h"
#include "postproc/spatial/upmix/ltrt3d/panner.h"
#include "postproc/spatial/upmix/ltrt3d/steering.h"
#include "zepdec/postproc.h"

namespace nuv {
namespace {

constexpr unsigned kHistoryBlocks = nuv_tvox_ltrt3d_state::kHistoryBlocks;

// The weight of the past at 48 kHz: the first up to this band, and from there one per band.
constexpr unsigned kLastFlatBand = 12;
constexpr std::array<float, kMaxAnalysisBands - kLastFlatBand> kPastWeights{
    0.4088938f, 0.3873629f, 0.3525926f, 0.313493f, 0.2716848f, 0.2359423f, 0.1988462f, 0.1339118f};

// Our own design for the other rates: the weights above, interpolated over log frequency.
float past_weight_at(uint32_t hertz)
{
    // At 48 kHz this returns the table itself: a band's own centre gives a share of 0, or of 1 for
    // the last band, as `below` stops one short of the end to keep a pair to interpolate. The
    // share is not clamped, so a frequency beyond the outer centres continues the nearest slope.
    const RateConfig& tuned = *find_rate_config(48000, NUV_TVOX_FILTERBANK_LEGACY);
    const uint32_t* centres = &tuned.band_centres[kLastFlatBand];
    size_t below = 0;
    while (below + 2 < kPastWeights.size() && centres[below + 1] <= hertz) ++below;
    // A double, because the quotients below would be truncated between two integers.
    const double low = centres[below];
    const double share = std::log(hertz / low) / std::log(centres[below + 1] / low);
    return std::lerp(kPastWeights[below], kPastWeights[below + 1], static_cast<float>(share));
}

// Channels are kept apart from the band buffer until every band is done, since the make-up gain is
// known only after a whole band has been rendered and summed.
struct Workspace {
    PerChannel<BinMajor> outputs;
    BinMajor channel_sum;
};

// Both by age, the present block first.
using InputBlocks = std::array<const BinMajorPair*, kHistoryBlocks>;
using ChannelGains = std::array<PairGains, kHistoryBlocks>;

// The real and the imaginary part are limited separately, so a limited gain can change its phase.
// A part of 0.6 at an amplitude of 0.9 gives 1.08 and is held at 1.
tqs_cplx diffuse_gain(tqs_cplx feed, float amplitude)
{
    return {simd::clamp(2 * amplitude * feed.re, -1, 1),
            simd::clamp(2 * amplitude * feed.im, -1, 1)};
}

ChannelGains channel_gains(const PairGains& direct, float pan, const DiffuseFeed& feed,
                           float amplitude, DelayWeights weights)
{
    // Limited before the delay weights apply, so that all three blocks share the same diffuse
    // gain. Only the present block carries direct sound, and `pan` does not touch the diffuse
    // part.
    const tqs_cplx left = diffuse_gain(feed.from_left, amplitude);
    const tqs_cplx right = diffuse_gain(feed.from_right, amplitude);
    const float one_ago = weights.past * feed.one_block_ago;
    const float two_ago = weights.past * feed.two_blocks_ago;
    return {{
        {direct.left * pan + left * weights.present, direct.right * pan + right * weights.present},
        {left * one_ago, right * one_ago},
        {left * two_ago, right * two_ago},
    }};
}

// Also adds the channel to `sum`.
void render_channel(BinMajor& out, BinMajor& sum, InputBlocks inputs, ChannelGains gains,
                    BinRange bins)
{
    // A gain a + jb times an input z is a * z + j * (b * z). The products with a and with b are
    // summed over all six inputs, and the second sum is turned by j at the end.
    bins.for_each_vector([&](size_t at) {
        // The real and the imaginary parts of the gains apart, which needs only one rotation.
        simd::f32v plain{};
        simd::f32v rotated{};
        const auto add = [&](const BinMajor& input, tqs_cplx gain) {
            plain = simd::mul_add(input.load(at), simd::splat(gain.re), plain);
            rotated = simd::mul_add(input.load(at), simd::splat(gain.im), rotated);
        };
        for (unsigned age = 0; age < kHistoryBlocks; ++age) {
            add(inputs[age]->left, gains[age].left);
            add(inputs[age]->right, gains[age].right);
        }
        const simd::f32v value = plain + simd::times_j(rotated);
        out.store(at, value);
        sum.store(at, sum.load(at) + value);
    });
}

// Returns the power of the sum of the channels.
float render_band(Workspace& work, const InputBlocks& inputs, const nuv_tvox_ltrt3d_config& config,
                  const LtRtSteering& steering, DelayWeights weights, BinRange bins)
{
    const PerChannel<float> pan = pan_encoded_direction(steering.direction, *config.basis);
    // The heights are the last channels of a layout: with 12 channels, 4 of them heights, channels
    // 0 to 7 take the ear-level amplitude and 8 to 11 the height one.
    const unsigned first_height = config.layout.total() - config.layout.heights;
    for (unsigned channel = 0; channel < config.layout.total(); ++channel) {
        if (channel == kLfe) continue;
        const float diffuse =
            channel < first_height ? steering.ear_level_diffuse : steering.height_diffuse;
        render_channel(
            work.outputs[channel], work.channel_sum, inputs,
            channel_gains(steering.direct, pan[channel], config.diffuse[channel], diffuse, weights),
            bins);
    }

    simd::f32v squares{};
    // The sum holds this band's power only if its bins were zero before the first channel was
    // added and each channel was added once.
    bins.for_each_vector([&](size_t at) {
        const simd::f32v sum = work.channel_sum.load(at);
        squares = simd::mul_add(sum, sum, squares);
    });
    return simd::sum(squares);
}

// Holds the sum of the channels 3.1 dB above the input.
float make_up_gain(float input_power, float output_power)
{
    constexpr float kSilence = 1e-9f;
    constexpr float kTarget = 2 * 0.71565f;
    // When the right input leads by a quarter turn, the channels all but cancel in their sum.
    constexpr float kLargestGain = 2;
    // Silence on either side leaves the level alone and keeps the division away from zero. Equal
    // powers give 1.43; once the output falls below about 0.51 of the input power, the limit of 2
    // takes over.
    if (input_power < kSilence || output_power < kSilence) return 1;
    return std::min(kTarget * std::sqrt(input_power / output_power), kLargestGain);
}

void scale_band(Workspace& work, unsigned channels, BinRange bins, float gain)
{
    for (unsigned channel = 0; channel < channels; ++channel) {
        if (channel == kLfe) continue;
        BinMajor& out = work.outputs[channel];
        bins.for_each_vector([&](size_t at) { out.store(at, out.load(at) * gain); });
    }
}

InputBlocks push_history(nuv_tvox_ltrt3d_state& state, const nuv_tvox_band_buffer& bands)
{
    // Overwrites the oldest block, and keeps the index from before the step because ages count
    // back from it. With present = 0, the ages 0, 1 and 2 are slots 0, 2 and 1. The returned
    // pointers lead into the state and show these ages only until the next push.
    const unsigned present = state.write_index;
    gather_bins(state.history[present].left, bands, kLeft);
    gather_bins(state.history[present].right, bands, kRight);
    state.write_index = zep::ring_next(present, kHistoryBlocks);

    InputBlocks inputs;
    for (unsigned age = 0; age < kHistoryBlocks; ++age) {
        inputs[age] = &state.history[zep::ring_back(present, age, kHistoryBlocks)];
    }
    return inputs;
}

}  // namespace

void nuv_tvox_ltrt3d_state::init(const RateConfig& rate)
{
    smoothing = &statistics_smoothing(rate);
    for (unsigned band = 0; band < rate.band_count; ++band) {
        const float past =
            band <= kLastFlatBand ? kPastWeights[0] : past_weight_at(rate.band_centres[band]);
        // Solves present^2 + 2 * past^2 = 1: a past weight of 0.409 leaves 0.816 for the present.
        // The root is real for weights up to 0.707.
        delay_weights[band] = {std::sqrt(1 - 2 * past * past), past};
    }
}

void nuv_tvox_ltrt3d_state::reset()
{
    // Clears only what depends on the signal; the smoothing and the delay weights from init stay
    // valid.
    input = {};
    output_power = {};
    history = {};
    write_index = 0;
}

size_t ltrt3d_decoder_scratch_size()
{
    // Must reserve exactly what the process function does, or the scratch memory comes out too
    // small.
    return zep::carved_size([](zep::Carver& dry) { dry.reserve<Workspace>(1); });
}

void NUV_TVOX_PVT_ltrt3d_decoder_process(nuv_tvox_ltrt3d_state& state, nuv_tvox_band_buffer& bands,
                                         const nuv_tvox_ltrt3d_config& config,
                                         const BandEdges& edges, zep::Carver scratch)
{
    Workspace& work = *scratch.reserve<Workspace>(1);
    // Channels are added to the sum, so it has to start at zero. The outputs need no clearing, as
    // each is stored before scale_band reads it.
    work.channel_sum.values.fill({});
    const InputBlocks inputs = push_history(state, bands);
    const unsigned channels = config.layout.total();

    for (unsigned band = 0; band < kMaxAnalysisBands; ++band) {
        const BinRange bins(edges, band);
        const OnePole smoothing = (*state.smoothing)[band];
        PairStatistics& input = state.input[band];
        float& output_power = state.output_power[band];

        // Comes first in the band, as both the steering and the make-up gain read the updated
        // statistics.
        input.follow(measure_pair(*inputs[0], bins), smoothing);
        const float rendered =
            render_band(work, inputs, config, steer_ltrt(input), state.delay_weights[band], bins);
        // Follows the power before the make-up gain, so the gain never feeds back into its own
        // measurement. Input and output share one smoothing, which lets both powers rise from zero
        // at the same pace after a reset.
        output_power = smoothing.step(output_power, rendered);
        scale_band(work, channels, bins, make_up_gain(input.sum, output_power));
    }

    for (unsigned channel = 0; channel < channels; ++channel) {
        // The LFE entry of the workspace was never rendered and holds nothing to copy.
        if (channel != kLfe) scatter_bins(bands, channel, work.outputs[channel]);
    }
    finish_upmix(bands, channels);
}

}  // namespace nuv
