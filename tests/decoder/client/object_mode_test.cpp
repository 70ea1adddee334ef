// The client's QMF output: beds, rendered objects, and the profile selector.
#include "tests/decoder/client/client_rig.h"
#include "tests/dsp/filterbank/qmf_rig.h"
#include "tests/support/stream/object_stream.h"
#include "tests/support/stream/stock_streams.h"

namespace test {
namespace {

constexpr size_t kLength = 6 * kSliceLength;

Channels synthesised(const Channels& qmf)
{
    const QmfConfig config{.flavour = TQS_QMF_NO_TWIDDLES, .slots = 4};
    Channels pcm;
    for (const Slots& slots : qmf) {
        // A new bank for each channel, so that no filter state passes from one channel to the
        // next. The factor 16 brings the result to the level of channel mode, on which the gain
        // and tone tests below rely.
        SynthesisL bank(config, config.synthesis.data());
        pcm.push_back(scaled(bank.synthesise(TQS_Lqmf_synthesisCL, slots), 16));
    }
    return pcm;
}

// A tone overhead at the left, exempt from the renderer's trims.
Bytes object_stream(std::vector<EmdfPayload> payloads = {})
{
    const OamdObject place{.x = 0, .y = 0.5, .z = 1};
    const ObjectScene scene{.objects = {fixed_object(tone(kLength, 1000, 0.2), place)},
                            .more_payloads = payloads};
    // The callback swaps the bytes of the second payload in each frame for metadata with the same
    // place and its own warp mode. It counts on the object metadata being at index 1, whatever
    // `payloads` adds.
    return joined(write_object_stream(scene, [&](StreamConfig& config, size_t) {
        config.emdf->payloads[1].bytes =
            write_oamd({.updates = {{.objects = {place}}}, .untrimmed_warp_mode = 0});
    }));
}

TEST(ObjectMode, APlainStreamLeavesAsItsBed)
{
    struct Case {
        std::vector<StreamConfig> substreams;
        int channels;
    };
    // The bed has 2, 6 or 8 channels here. An LFE does not widen a bed of 2, acmod 1 comes out as
    // 6, and 3/2 gives 6 with or without an LFE. The dependent substream raises it to 8.
    const Case cases[]{
        {{{}}, 2},
        {{{.lfe = true}}, 2},
        {{{.acmod = 1}}, 6},
        {{{.syntax = Syntax::ac3, .acmod = 7, .lfe = true, .kbps = 448}}, 6},
        {{{.acmod = 7, .kbps = 768, .sample_rate = 32000, .blocks = 2}}, 6},
        {{kStream5_1, dependent_stream(0x1A00, 6)}, 8},
    };
    for (const Case& it : cases) {
        std::vector<Frames> silence;
        for (const StreamConfig& config : it.substreams) {
            silence.push_back(
                StreamWriter(config).write_all(Channels(config.channels(), Signal(kLength))));
        }
        Client client(kObjectMode);
        client.play(interleaved(silence));
        // The slice of the last frame stays in the client until end_stream() asks for it, so 6
        // frames give 5 slices.
        EXPECT_EQ(client.slices.size(), silence[0].size() - 1);
        for (const ZepdecConfig& slice : client.slices) {
            EXPECT_EQ(slice.nrChans, it.channels) << &it - cases;
            // The samples are QMF slots here as well: this field is 1 for rendered objects and 0
            // for a bed.
            EXPECT_EQ(slice.qmfOutput, 0u);
            EXPECT_EQ(slice.samplingRate, it.substreams[0].sample_rate);
        }
    }
}

TEST(ObjectMode, TheBedHasTheLevelOfChannelModeWithDialogueNormalisedOnce)
{
    // A dialnorm of 25 is 6 dB below 31, a gain of 0.5. Applied twice it would give 0.25, which is
    // 6 dB off and far outside the tolerance of 0.1 dB. The row with one block checks the same for
    // slices made of several short frames.
    for (const auto& [dialnorm, gain, blocks] :
         {std::tuple(31, 1.0, 6), {25, 0.5, 6}, {25, 0.5, 1}}) {
        StreamConfig core{.acmod = 7, .lfe = true, .kbps = 1024, .blocks = blocks};
        StreamConfig rear = dependent_stream(0x1A00, 6);
        rear.kbps = core.kbps;
        rear.blocks = blocks;
        const Channels sources[]{programme_channels(6, kLength), programme_channels(4, kLength, 6)};
        const auto stream_of = [&](const StreamConfig& first) {
            return interleaved({StreamWriter(first).write_all(sources[0]),
                                StreamWriter(rear).write_all(sources[1])});
        };
        Channels reference;
        {
            Client channel_mode(8);
            channel_mode.play(stream_of(core));
            reference = channel_mode.channels;
        }
        // Set only after the reference has been decoded, and only in the independent substream.
        // The loop below expects the same gain in all 8 channels, so those of the dependent
        // substream have to follow it too.
        core.metadata.dialnorm[0] = dialnorm;
        Client client(kObjectMode);
        client.play(stream_of(core));
        const Channels pcm = synthesised(client.channels);
        ASSERT_EQ(pcm.size(), 8u);
        for (size_t ch = 0; ch < pcm.size(); ++ch) {
            // The synthesis bank adds 289 samples to the latency of object mode.
            const Match found = match(pcm[ch], reference[ch], 1184 + 289 - 288, kSliceLength);
            EXPECT_NEAR(to_db(found.gain), to_db(gain), 0.1) << ch;
            EXPECT_LT(found.residual_db, -30) << ch;
        }
    }
}

TEST(ObjectMode, TheBedRingsOutIntoDigitalSilenceAndStartsAgainFromIt)
{
    constexpr size_t kFilterbankDelay = 1217;
    StreamWriter writer({.kbps = 640});
    const Spectra silence(kMaxBlocks, std::vector<Spectrum>(2));
    Spectra burst = silence;
    burst[2][0].fill(0.002);
    Frames frames;
    // Frames 0, 3 and 6 carry the burst, in block 2 of the left channel. The two silent frames
    // after each let the filters run empty, so the bed has to end in silence and start from it
    // again within the one play.
    for (int i = 0; i < 9; ++i) frames.push_back(writer.write(i % 3 == 0 ? burst : silence));

    Client client(kObjectMode);
    client.play(joined(frames));
    const Signal left = synthesised(client.channels)[0];
    // A tail cut short, or a restart at the wrong time, would leave a residual against the ideal
    // decode at this fixed delay.
    EXPECT_LT(match(left, ideal_decode(frames)[0], kFilterbankDelay, 0).residual_db, -50);
}

TEST(ObjectMode, RendersObjectsUntilTheDownmixIsForced)
{
    const DeviceLogLevel device_level;
    constexpr int kLeftHeight = 6;
    const Bytes stream = object_stream();
    Client client(kObjectMode);
    client.play(stream);
    EXPECT_EQ(client.config.qmfOutput, 1u);
    ASSERT_EQ(client.config.nrChans, 8);
    const Channels pcm = synthesised(client.channels);
    // The object sits right at one speaker, so its whole amplitude of 0.2 belongs in that channel
    // and the others stay near 0. The first three slices are left out, as the output is still
    // building up there.
    for (int ch = 0; ch < 8; ++ch) {
        const double level = std::abs(tone_at(after(pcm[ch], 3 * kSliceLength), 1000));
        EXPECT_NEAR(level, ch == kLeftHeight ? 0.2 : 0, 0.005) << ch;
    }

    // The new mode is set together with reconfigure, as in the constructor. The client is not
    // reopened, so the same stream now has to change from 8 rendered channels to the bed of 6 in
    // the middle of a run.
    client.config.jocForceDownmixMode = client.config.reconfigure = 1;
    client.play(stream);
    EXPECT_EQ(client.config.qmfOutput, 0u);
    EXPECT_EQ(client.config.nrChans, 6);
    EXPECT_TRUE(client.log.contains("configJocForceDownmixMode setting joc_force_downmix 1"));
}

TEST(ObjectMode, SelectsTheProfileFromLoudnessAndProgramInformation)
{
    const EmdfPayload loudness = loudness_payload();
    // The program information counts only beside a loudness payload, in either order: 3 gives 3
    // and 0 gives 0. The value 6 ends up as 1, the same as loudness alone, and without loudness
    // the profile is -1.
    const std::pair<std::vector<EmdfPayload>, int> cases[]{
        {{loudness, program_info_payload(3)}, 3}, {{program_info_payload(0), loudness}, 0},
        {{loudness, program_info_payload(6)}, 1}, {{loudness}, 1},
        {{program_info_payload(3)}, -1},
    };
    for (const auto& [payloads, profile] : cases) {
        StreamConfig rear = dependent_stream(0x1A00, 6);
        // The second stream has no objects and carries the payloads in its dependent substream, so
        // the choice must not depend on objects or on the independent substream having them.
        rear.emdf = EmdfContainer{.payloads = payloads};
        for (const Bytes& stream :
             {object_stream(payloads),
              interleaved({tone_frames(kStream5_1, 2), tone_frames(rear, 2)})}) {
            Client client(kObjectMode);
            client.play(stream);
            EXPECT_EQ(client.config.loudnessProfile, profile);
            // The last slice has it, and so have the slices that ring it out.
            for (int slice = 0; slice < 3; ++slice) {
                ASSERT_EQ(client.end_stream(), ZEPDEC_OK);
                EXPECT_EQ(client.config.loudnessProfile, profile) << slice;
            }
        }
    }
}

}  // namespace
}  // namespace test
