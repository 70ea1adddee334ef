/*
 * Spreads channel pairs over more speakers, one stage of the configuration after another. A stage
 * gathers its pair, measures each band to split it into direct sound and ambience, decorrelates
 * the ambience if its mix asks for that, and adds every matrix row to an output in the workspace.
 * The outputs go back into the buffer after the last stage, so all stages read the original input.
 * Trackers and decorrelators live in the handle and carry over between blocks.
 */
#include "postproc/spatial/upmix/surround/decoder.h"

#include "postproc/spatial/upmix/surround/direct_panning.h"

namespace nuv {
namespace {

struct Workspace {
    // The buffer itself stays as it is until the last stage has read from it.
    std::array<BinMajor, kMaxSurroundOutputs> outputs;

    // Of the stage in hand.
    BinMajorPair input;
    // The first two signals are extracted from the input; the others are left for the decorrelator
    // to fill.
    AmbienceSignals ambience;
    // Per band, one pair of gains for each row of the stage's set.
    PerBand<DirectPanning> direct;
    PerBand<AmbienceWeights> weights;
};

// The same for all stages of a block.
struct Settings {
    const BandEdges& edges;
    const nuv_tvox_sd_tuning& tuning;
    SurroundOptions options;
    float gain;

    // Analysis and rendering both come through here, so the weights are worked out from the
    // correlation of the very mix that is rendered.
    const AmbienceMix& mix_of(const nuv_tvox_sd_matrix_set& set) const
    {
        return options.full_ambience ? set.full : set.reduced;
    }
};

// Returns the channels that the stages write. Each starts from silence, or from an input that no
// stage takes.
ChannelMask open_outputs(Workspace& work, const nuv_tvox_band_buffer& bands,
                         const nuv_tvox_sd_config& config)
{
    ChannelMask written = 0;
    // For k5_1Resteer this starts as channels 0 to 5 and loses 0 and 1 to the stage. Channels 2, 4
    // and 5 are then both passing and written and start from their input, 0 and 1 start from
    // silence, and 3 is not written at all.
    ChannelMask passing = first_channels(config.input_channels);
    for (const nuv_tvox_sd_stage& stage : config.stages()) {
        passing &= ~(channel_bit(stage.left_input) | channel_bit(stage.right_input));
        for (unsigned row = 0; row < stage.set->rows; ++row) {
            written |= channel_bit(stage.row_channels[row]);
        }
    }
    for (unsigned channel = 0; channel < config.output_channels; ++channel) {
        // The workspace holds nothing valid for a channel that is skipped here, so the caller must
        // scatter only the channels in the returned mask.
        if ((written & channel_bit(channel)) == 0) continue;
        if ((passing & channel_bit(channel)) != 0) {
            gather_bins(work.outputs[channel], bands, channel);
        } else {
            work.outputs[channel].values.fill({});
        }
    }
    return written;
}

void extract_ambience(Workspace& work, BinRange bins, DirectShare direct)
{
    // The ambience is what remains after the direct part is subtracted. With all three shares at
    // 0.5, a source equal in both channels cancels: 1 * 0.5 - 1 * 0.5 = 0. The gains are real, so
    // interleaved real and imaginary parts can be treated alike.
    bins.for_each_vector([&](size_t at) {
        const simd::f32v left = work.input.left.load(at);
        const simd::f32v right = work.input.right.load(at);
        work.ambience[0].store(at, left * (1 - direct.left) - right * direct.cross);
        work.ambience[1].store(at, right * (1 - direct.right) - left * direct.cross);
    });
}

// Splits the input into direct sound and ambience, and decides where both go.
void analyse(Workspace& work, PerBand<BandTracker>& trackers, const nuv_tvox_sd_matrix_set& set,
             const Settings& settings)
{
    const SurroundOptions options = settings.options;
    for (unsigned band = 0; band < kMaxAnalysisBands; ++band) {
        const BinRange bins(settings.edges, band);
        BandTracker& tracker = trackers[band];
        // The tracker has to take in this block first, as the share, the region and the onset
        // below are all read from it.
        tracker.follow(measure_pair(work.input, bins), settings.tuning.band_smoothing[band],
                       settings.tuning.slow_smoothing);

        const DirectShare share = direct_share(tracker.smoothed);
        extract_ambience(work, bins, share);
        work.weights[band] = ambience_weights(tracker.onset, settings.mix_of(set).correlation,
                                              options.attenuate_ambience);
        // The share that was taken out of the ambience also scales the panning, so the two parts
        // stay complementary.
        work.direct[band] = pan_direct(find_region(set.regions, tracker.smoothed), share);
        if (set.spread) {
            spread_centre(work.direct[band], *set.spread, band, options.full_ambience,
                          options.centre_spreading);
        }
    }
}

// Adds one row's direct sound and ambience to its channel.
template <unsigned Signals>
void render_row(Workspace& work, const nuv_tvox_sd_stage& stage, unsigned row,
                const Settings& settings)
{
    const AmbienceMix& mix = settings.mix_of(*stage.set);
    const int8_t phase = stage.set->phases[row];
    // A phase of 0 leaves the direct sound as it is, a positive one turns it by j and a negative
    // one by -j: the sign goes into the gain here, the quarter turn is applied in the loop.
    const float direct_gain = phase < 0 ? -settings.gain : settings.gain;
    BinMajor& out = work.outputs[stage.row_channels[row]];

    for (unsigned band = 0; band < kMaxAnalysisBands; ++band) {
        const simd::f32v from_left = simd::splat(work.direct[band][row].left * direct_gain);
        const simd::f32v from_right = simd::splat(work.direct[band][row].right * direct_gain);
        const float steady = work.weights[band].steady * settings.gain;
        const float transient = work.weights[band].transient * settings.gain;
        // The weights are fixed for the block, so the steady and transient mixes collapse into one
        // gain per signal before the vector loop.
        simd::f32v from_ambience[Signals];
        for (unsigned signal = 0; signal < Signals; ++signal) {
            from_ambience[signal] = simd::splat(steady * mix.steady[row][signal] +
                                                transient * mix.transient[row][signal]);
        }

        BinRange(settings.edges, band).for_each_vector([&](size_t at) {
            simd::f32v sum = simd::mul_add(work.input.left.load(at), from_left,
                                           work.input.right.load(at) * from_right);
            // The turn must come before the ambience is added, since it is meant for the direct
            // sound alone.
            if (phase != 0) sum = simd::times_j(sum);
            for (unsigned signal = 0; signal < Signals; ++signal) {
                sum = simd::mul_add(work.ambience[signal].load(at), from_ambience[signal], sum);
            }
            // Adds rather than stores, because the channel may already hold its own input or the
            // rows of earlier stages.
            out.store(at, out.load(at) + sum);
        });
    }
}

void run_stage(Workspace& work, nuv_tvox_sd_state& state, const nuv_tvox_band_buffer& bands,
               const nuv_tvox_sd_stage& stage, const Settings& settings)
{
    gather_bins(work.input.left, bands, stage.left_input);
    gather_bins(work.input.right, bands, stage.right_input);
    analyse(work, state.bands, *stage.set, settings);

    const unsigned signals = settings.mix_of(*stage.set).signals;
    // This needs the extracted signals of all bands, so it follows the whole analysis. A mix of
    // two signals does not read the others, and the decorrelator is skipped.
    if (signals > kExtractedSignals) state.decorrelator.process(work.ambience);
    // The signal count becomes a template argument to give the inner loop a fixed length. Any
    // count other than 2 or 4 is rendered as 5, so a mix with another count needs its own case.
    const auto render = signals == 2 ? render_row<2> : signals == 4 ? render_row<4> : render_row<5>;
    for (unsigned row = 0; row < stage.set->rows; ++row) render(work, stage, row, settings);
}

}  // namespace

void nuv_tvox_sd_handle::reset()
{
    for (nuv_tvox_sd_state& stage : stages) std::construct_at(&stage);
}

size_t surround_decoder_scratch_size()
{
    // Must reserve the same as the process function does, or the scratch will not fit.
    return zep::carved_size([](zep::Carver& dry) { dry.reserve<Workspace>(1); });
}

void NUV_TVOX_PVT_surround_decoder_process(nuv_tvox_sd_handle& handle, nuv_tvox_band_buffer& bands,
                                           const nuv_tvox_sd_config& config, const BandEdges& edges,
                                           const nuv_tvox_sd_tuning& tuning,
                                           SurroundOptions options, zep::Carver scratch)
{
    // While a mix has only two signals the decorrelator stands still, and its history would be
    // stale once a fuller mix returns. The comparison has to precede the update of the flag.
    if (handle.full_ambience != options.full_ambience) handle.reset();
    handle.full_ambience = options.full_ambience;

    Workspace& work = *scratch.reserve<Workspace>(1);
    const Settings settings{edges, tuning, options, config.gain};
    const ChannelMask written = open_outputs(work, bands, config);
    for (unsigned index = 0; index < config.stage_count; ++index) {
        // State goes by position in the stage list, not by channel pair: the first state follows
        // channels 4 and 5 under k5_1To5_1_2, but 0 and 1 under kStereoTo5_1.
        run_stage(work, handle.stages[index], bands, config.stages()[index], settings);
    }
    // Writing back any earlier would spoil later inputs: in k7_1To5_1_2 the first stage feeds
    // channels 4 and 5, which the second stage still has to read.
    for (unsigned channel = 0; channel < config.output_channels; ++channel) {
        if ((written & channel_bit(channel)) != 0) {
            scatter_bins(bands, channel, work.outputs[channel]);
        }
    }
    finish_upmix(bands, config.output_channels);
}

}  // namespace nuv
