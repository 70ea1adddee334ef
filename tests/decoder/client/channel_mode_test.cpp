// The client's life cycle, and its 16-bit PCM.
#include <cmath>
#include <ranges>

#include "platform/log_level.h"
#include "tests/decoder/client/client_rig.h"
#include "tests/support/stream/stock_streams.h"

namespace test {
namespace {

TEST(Client, OpensQuietlyAndClosesWithoutATrace)
{
    // A host's log is quiet unless asked; the device's default level writes the banner.
    for (const bool at_device_level : {false, true}) {
        // The property has to be set before the client opens, because what is checked below is
        // written while it opens.
        const ScopedProperty level(platform::kLogLevelProperty, at_device_level ? "2" : "");
        Client client(kObjectMode);
        EXPECT_EQ(client.config.decoderLatency, 1184u);
        if (!at_device_level) {
            EXPECT_EQ(client.log.text(), "");
            continue;
        }
        EXPECT_TRUE(client.log.contains(
            "omc_user: \n*** ZEPlus Tessel Decoder Simulation  Version 1.11.4 ***"));
        EXPECT_TRUE(
            client.log.contains("zepdec_client_joc: zepdec_open JOCD_MODE Buffer assignment"));
        EXPECT_FALSE(client.log.contains("in JOC mode"));
    }
    Client client(kObjectMode);
    EXPECT_EQ(zepdec_process(nullptr, client.context), ZEPDEC_MISSING_ARGUMENT);
    EXPECT_EQ(zepdec_process(&client.config, nullptr), ZEPDEC_MISSING_ARGUMENT);
    EXPECT_TRUE(client.log.contains("zepdec_process FAILED! config == NULL"));
    EXPECT_TRUE(client.log.contains("zepdec_process FAILED! context == NULL"));
    // A close without a context must leave the config's memory in place; staticMem still being set
    // shows it.
    zepdec_close(&client.config, nullptr);
    EXPECT_NE(client.config.staticMem, nullptr);

    // Each pair is jocMode and jocForceDownmixMode. In {1, 2} the first is valid and the second is
    // what gets refused; in {7, 0} it is jocMode itself. The two fail at different checks, hence
    // the two messages below.
    const std::pair<uint32_t, uint32_t> refused_modes[]{{1, 2}, {7, 0}};
    for (const auto& [joc_mode, force_downmix] : refused_modes) {
        ZepdecConfig refused{};
        refused.jocMode = joc_mode;
        refused.jocForceDownmixMode = force_downmix;
        EXPECT_EQ(zepdec_open(&refused), nullptr) << joc_mode;
        EXPECT_TRUE(!refused.outputMem && !refused.staticMem && !refused.dynamicMem);
    }
    // The refused configs had no Client of their own, yet their messages are looked for in the log
    // of the one that is still open.
    EXPECT_TRUE(client.log.contains("zepdec_open setsubparams failed"));
    EXPECT_TRUE(client.log.contains("zepdec_open FAILED! jocMode 7 is neither 0 nor 1"));
}

// A caller that offers the bytes not taken again must not spin, one without room for PCM must
// not be written through, and one that counts the bytes used across calls must not see the count
// wrap.
TEST(Client, RefusesArgumentsThatItCannotUseAndTakesNothing)
{
    const Frames frames = tone_frames({}, 3);
    const Bytes stream = joined(frames);
    const auto size = static_cast<int32_t>(stream.size());
    struct Case {
        const uint8_t* input;
        int32_t length;
        bool has_output;
        int32_t status;
        int32_t used = 0;
    };
    // The last column is the count of bytes used before the call. INT32_MAX - size + 1 is the
    // smallest that would wrap once the whole stream is added, so it is refused although a call
    // may take less. With no input nothing can be added, so even INT32_MAX passes and the call
    // only reports an incomplete frame.
    const Case cases[]{
        {stream.data(), size, false, ZEPDEC_MISSING_ARGUMENT},
        {nullptr, 100, true, ZEPDEC_MISSING_ARGUMENT},
        {stream.data(), -1, true, ZEPDEC_MISSING_ARGUMENT},
        {stream.data(), size, true, ZEPDEC_MISSING_ARGUMENT, -1},
        {stream.data(), size, true, ZEPDEC_MISSING_ARGUMENT, INT32_MAX - size + 1},
        {stream.data(), size, true, ZEPDEC_MISSING_ARGUMENT, INT32_MAX},
        {nullptr, 0, true, ZEPDEC_INCOMPLETE_FRAME},
        {nullptr, 0, true, ZEPDEC_INCOMPLETE_FRAME, INT32_MAX},
    };
    for (const Case& it : cases) {
        Client client(2);
        // Kept because some rows null the pointer in the config, and the same client has to play
        // afterwards.
        int16_t* output = client.config.outputBuffer;
        client.config.inputBuffer = it.input;
        client.config.inputBufferLength = it.length;
        client.config.inputBufferUsedLength = it.used;
        if (!it.has_output) client.config.outputBuffer = nullptr;
        EXPECT_EQ(zepdec_process(&client.config, client.context), it.status) << &it - cases;
        EXPECT_EQ(client.config.inputBufferUsedLength, it.used) << &it - cases;
        // A call that yields no slice must not use up the pending request to reconfigure, or the
        // next good call would play in the default layout.
        EXPECT_EQ(client.config.reconfigure, 1);

        client.config.outputBuffer = output;
        client.play(stream);
        EXPECT_EQ(client.slices.size(), 2u) << &it - cases;
    }
    // In object mode no PCM goes through outputBuffer, so a null one is no reason to refuse the
    // call.
    Client objects(kObjectMode);
    objects.config.outputBuffer = nullptr;
    objects.play(stream);
    EXPECT_EQ(objects.slices.size(), 2u);

    // One less than the refused count above: INT32_MAX - size plus size is just INT32_MAX, so the
    // call has to be accepted.
    Client counting(2);
    counting.config.inputBuffer = stream.data();
    counting.config.inputBufferLength = size;
    counting.config.inputBufferUsedLength = INT32_MAX - size;
    EXPECT_EQ(zepdec_process(&counting.config, counting.context), ZEPDEC_OK);
    // One call gives one slice but takes two frames, since the second is what completes the first
    // slice. With three equal frames the count therefore ends one frame short of INT32_MAX.
    const auto slice_bytes = static_cast<int32_t>(2 * frames[0].bytes.size());
    EXPECT_EQ(counting.config.inputBufferUsedLength, INT32_MAX - size + slice_bytes);
}

TEST(Client, TellsWhatEachStepCameTo)
{
    const DeviceLogLevel device_level;
    const Frames frames = tone_frames({.sample_rate = 32000}, 2);
    StreamConfig rear = dependent_stream(0x1A00, 6);
    const Frame rear_0 = tone_frames(rear, 1)[0];
    // rear_0 has to be made before this line, as the config is changed in place and the frames
    // written from here on carry substream 1.
    rear.substreamid = 1;
    // Dependent substream 1 before 0 breaks the order of substreams, which makes the slice invalid.
    const Bytes stream = joined({frames[0], frames[1], tone_frames(rear, 1)[0], rear_0, frames[0]});
    Client client(2);
    EXPECT_EQ(client.config.decoderLatency, 288u);

    // Part of a frame is taken whole and kept, so the next call goes on from byte 100 and must not
    // offer these bytes again.
    std::span<const uint8_t> bytes = std::span(stream).first(100);
    EXPECT_EQ(client.step(bytes), ZEPDEC_INCOMPLETE_FRAME);
    EXPECT_TRUE(bytes.empty());
    bytes = std::span(stream).subspan(100);
    EXPECT_EQ(client.step(bytes), ZEPDEC_OK);
    EXPECT_EQ(bytes.data(), &stream[2 * frames[0].bytes.size()]);
    // 1536 samples are six blocks of 256. The request to reconfigure, which starts at 1, is
    // cleared by the call that delivered the slice.
    EXPECT_EQ(std::tuple(client.config.samplingRate, client.config.frameLengthSamplesPerChannel,
                         client.config.qmfOutput, client.config.loudnessProfile,
                         client.config.reconfigure),
              std::tuple(32000, 1536, 0u, -1, 0));
    // This slice began with frames[1], which the previous call had already taken; the two
    // dependent frames in the wrong order spoil it. The step after it finds only the last frame,
    // whose slice nothing completes.
    EXPECT_EQ(client.step(bytes), ZEPDEC_INVALID_BLOCK_COUNT);
    EXPECT_TRUE(client.log.contains("zepi_omc_addbytes returned 1011"));
    EXPECT_EQ(client.step(bytes), ZEPDEC_INCOMPLETE_FRAME);
}

TEST(Client, LogsAFrameThatCannotBeDecodedAndPlaysItsConcealment)
{
    Frames frames = tone_frames({}, 4);
    // The first 16 bytes keep the header readable and the CRCs are renewed, so the frame is
    // accepted as sound and fails only when its audio is decoded. Without new CRCs it would be
    // treated as damaged in transit, which is another path.
    std::fill(frames[2].bytes.begin() + 16, frames[2].bytes.end(), 0xFF);
    renew_crcs(frames[2].bytes);
    Client client(2);
    client.play(joined(frames));
    EXPECT_TRUE(client.log.contains("Error code 1010 returned in audio program 0"));
    // Four frames give three slices, so this looks only at the spoilt third one. The 512 samples
    // skipped hold the overlap with the good slice before it, which would sound even if nothing
    // were concealed.
    EXPECT_GT(rms(after(client.channels[0], 2 * kSliceLength + 512)), 0.01);
}

TEST(ChannelMode, MatchesAnIdealDecoderWithinOneBit)
{
    // Indexed by output channel, giving the coded one: output is L R C LFE Ls Rs, while the stream
    // codes L C R Ls Rs LFE. Output 3, the LFE, is thus coded channel 5.
    constexpr int kCodedChannelOf[]{0, 2, 1, 5, 3, 4};
    for (const int blocks : {6, 2}) {
        StreamWriter writer({.acmod = 7, .lfe = true, .kbps = 1024, .blocks = blocks});
        const Frames frames = writer.write_all(programme_channels(6, 6 * kSliceLength));
        const Channels ideal = ideal_decode(frames);
        Client client(6);
        client.play(joined(frames));
        // A slice here is one frame, even of two blocks, and the last one is still waiting for the
        // end of the stream.
        ASSERT_EQ(client.slices.size(), frames.size() - 1);
        ASSERT_EQ(client.channels.size(), 6u);
        for (int ch = 0; ch < 6; ++ch) {
            Signal expected = ideal[kCodedChannelOf[ch]];
            // Brings the ideal to 16 bits by cutting towards zero: 0.50001 * 32768 = 16384.3
            // becomes 16384, which is 0.5. The PCM also lags the ideal by 32 samples, so its
            // sample 64 is compared with the ideal's sample 32.
            for (float& sample : expected) sample = std::trunc(sample * 0x1p15f) * 0x1p-15f;
            // The first 32 samples fade over from the DRC mode that the client opens with.
            EXPECT_LE(max_difference(after(client.channels[ch], 64), after(expected, 32)), 0x1p-15);
        }
    }
}

// The last slice waits for the end, and the decoder's overlap rings out into silence after it; then
// the next stream plays as in a client of its own.
TEST(ChannelMode, TheEndOfAStreamPlaysItsLastSliceAndRingsOut)
{
    constexpr int kCodedChannelOf[]{0, 2, 1, 5, 3, 4};
    const auto within_one_bit = [](const Signal& pcm, Signal expected) {
        for (float& sample : expected) sample = std::trunc(sample * 0x1p15f) * 0x1p-15f;
        // The first 32 samples fade over from the DRC mode that the client opens with.
        return max_difference(after(pcm, 64), after(expected, 32)) <= 0x1p-15;
    };
    for (const int blocks : {6, 1}) {
        SCOPED_TRACE(blocks);
        StreamWriter writer({.acmod = 7, .lfe = true, .kbps = 1024, .blocks = blocks});
        const Frames frames = writer.write_all(programme_channels(6, 3 * kSliceLength));
        const size_t length = frames.size() * blocks * kBlockLength;
        // A frame of silence after the last one ends the overlap of its last block.
        Frames silent_end = frames;
        // Only the decoded spectra are cleared, not the bytes of the copied frame, so silent_end
        // is fit for ideal_decode but not for joining into a stream.
        for (Spectrum& block : silent_end.emplace_back(frames.back()).decoded | std::views::join)
            std::ranges::fill(block, 0.0);
        const Channels ideal = ideal_decode(silent_end);

        Client client(6);
        client.play(joined(frames));
        EXPECT_EQ(client.end_stream(), ZEPDEC_OK);
        for (const Signal& channel : client.channels) EXPECT_EQ(channel.size(), length);
        // However short its slices, each call rings out one more.
        const size_t ringing = 2 * kBlockLength + 32;
        // The target is 544 samples. With six blocks one call adds 1536 and is enough; with one
        // block each call adds 256 and it takes three. Both overshoot, which leaves samples for
        // the check for silence below.
        while (client.channels[0].size() < length + ringing) {
            ASSERT_EQ(client.end_stream(), ZEPDEC_OK);
            EXPECT_EQ(client.config.frameLengthSamplesPerChannel, blocks * kBlockLength);
        }
        for (int ch = 0; ch < 6; ++ch) {
            const Signal& pcm = client.channels[ch];
            // The cut reaches 32 samples of delay and one block past the coded length, which is
            // just where the last block's overlap has faded out.
            EXPECT_TRUE(
                within_one_bit(Signal(pcm.begin(), pcm.begin() + length + 32 + kBlockLength),
                               ideal[kCodedChannelOf[ch]]))
                << ch;
            EXPECT_EQ(rms(after(pcm, length + ringing)), 0) << ch;
        }

        const Bytes next = joined(tone_frames({.acmod = 7, .lfe = true}, 4));
        Client fresh(6);
        fresh.play(next);
        // The client's channels keep growing from one stream to the next, so the new stream's PCM
        // starts at this offset.
        const size_t played = client.channels[0].size();
        client.play(next);
        EXPECT_EQ(client.channels[0].size() - played, fresh.channels[0].size());
        EXPECT_LE(
            max_difference(after(client.channels[0], played + 64), after(fresh.channels[0], 64)),
            0x1p-15);
    }
    // Before any stream there is nothing to end.
    Client client(6);
    // Asked twice, because the refusal must not change the client's state.
    EXPECT_EQ(client.end_stream(), ZEPDEC_INVALID_BLOCK_COUNT);
    EXPECT_EQ(client.end_stream(), ZEPDEC_INVALID_BLOCK_COUNT);
    EXPECT_EQ(zepdec_end_stream(nullptr, client.context), ZEPDEC_MISSING_ARGUMENT);
}

TEST(ChannelMode, ChoosesItsLayoutByTheStreamAndTheLimit)
{
    const Frames core = tone_frames(kStream5_1, 4);
    const auto with_dependent = [&](int chanmap) {
        return interleaved({core, tone_frames(dependent_stream(chanmap, 6), 4, 6)});
    };
    const std::vector<int> downmix(2, kOtherSound);
    const std::vector<int> surround{0, 2, 1, 5, 3, 4};
    struct Case {
        Bytes stream;
        int max_channels;
        std::vector<int> tones;
    };
    // The limit is a ceiling and never pads: 5.1 under a limit of 8 stays at six channels, and
    // under 4 it falls to stereo, not to four. Tones 6 to 9 belong to the dependent substream, so
    // they tell its channels from the core's surrounds, 3 and 4.
    const Case cases[]{
        {with_dependent(0x1A00), 8, {0, 2, 1, 5, 6, 7, 8, 9}},
        {with_dependent(0xA010), 8, surround},
        {with_dependent(0x1A00), 6, surround},
        {joined(core), 8, surround},
        {joined(core), 4, downmix},
        {joined(tone_frames({}, 4)), 8, {0, 1}},
    };
    for (const Case& it : cases) {
        Client client(it.max_channels);
        client.play(it.stream);
        EXPECT_EQ(tones_of(client.channels), it.tones) << &it - cases;
        // The last channel must sound in the first slice already, so the layout is in force from
        // the start and not from a later slice.
        EXPECT_GT(rms(Samples(client.channels.back()).first(kSliceLength)), 0.01);
        // PCM leaves through outputBuffer, so in channel mode this block must still be zero: 8 *
        // 1536 = 12288 words.
        const auto* block = static_cast<const uint32_t*>(tqs_align32(client.config.outputMem));
        EXPECT_EQ(std::count(block, block + 8 * kSliceLength, 0), 8 * kSliceLength);
    }
}

// Until a reconfiguration the decoder runs on the client's defaults: eight channels, of which L and
// R carry a stereo downmix and the LFE slot the LFE, in the heavy compression that lifts a
// programme by 6 dB.
TEST(ChannelMode, PlaysTheDefaultLayoutUntilAskedToReconfigure)
{
    const double lift = std::pow(10.0, 6.0 / 20);
    for (const StreamConfig& stream : {StreamConfig{}, kStream5_1}) {
        SCOPED_TRACE(stream.acmod);
        const Bytes bytes = joined(tone_frames(stream, 4));
        Client fresh(2);
        // Withdraws the request that a new client starts with; otherwise the first call would
        // switch to the two channels asked for.
        fresh.config.reconfigure = 0;
        fresh.play(bytes);
        Client stereo(2);
        stereo.play(bytes);
        ASSERT_EQ(fresh.config.nrChans, 8);
        ASSERT_EQ(stereo.config.nrChans, 2);
        for (int ch = 0; ch < 2; ++ch) {
            const std::vector<double> lifted = tone_gains(fresh.channels[ch]);
            const std::vector<double> plain = tone_gains(stereo.channels[ch]);
            for (size_t tone = 0; tone < plain.size(); ++tone) {
                EXPECT_NEAR(lifted[tone], lift * plain[tone], 0.01) << ch << " " << tone;
            }
        }
        // The measured gain is handed back as the expected one, so the next check is about which
        // tone the LFE slot carries and not how loud it is.
        const double lfe = tone_gains(fresh.channels[3])[5];
        EXPECT_EQ(tones_of({fresh.channels[3]}, lfe)[0], stream.lfe ? 5 : kSilent);
        for (const int ch : {2, 4, 5, 6, 7}) EXPECT_EQ(tones_of({fresh.channels[ch]})[0], kSilent);
    }
}

TEST(ChannelMode, AppliesTheDrcModeWhenAskedToReconfigure)
{
    const Bytes stream = joined(tone_frames({.metadata = {.dialnorm = {25}}}, 4));
    Client client(2);
    // The rows build on each other and their order matters. Mode 2 without a request changes
    // nothing; with one, dialnorm 25 is brought down to 31, which is 6 dB or a gain of about 0.5.
    // Mode 9 is refused and leaves mode 2 in force. It has to come last, since the log keeps its
    // message.
    for (const auto& [mode, reconfigure, gain] :
         {std::tuple(0, 1, 1.0), {2, 0, 1.0}, {2, 1, 0.5}, {9, 1, 0.5}}) {
        client.config.drcMode = mode;
        client.config.reconfigure = reconfigure;
        client.play(stream);
        EXPECT_EQ(tones_of(client.channels, gain), (std::vector{0, 1})) << mode;
        EXPECT_EQ(client.log.contains("configDecoder configDRCMode failed with err 1004"),
                  mode == 9);
    }
}

}  // namespace
}  // namespace test
