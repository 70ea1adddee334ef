// What the object decoder is given, and what is reported of it.
#include <functional>

#include "tests/decoder/api/decoder_rig.h"
#include "tests/support/stream/object_stream.h"

namespace test {
namespace {

// Six slices of one frame each, so frame 5, which some adjusters single out, is the last one and
// decides what decoder.last() reports.
constexpr size_t kLength = 6 * kSliceLength;
constexpr size_t kPcmDelay = 1217;  // beyond that of the transform

using Adjust = std::function<void(StreamConfig&, size_t frame)>;

// Writes two tones as objects at opposite ends of x. The adjuster gets the configuration together
// with the frame number, so a test can alter every frame or just one. Payload 0 is the JOC and
// payload 1 the OAMD.
Frames two_objects(const Adjust& adjust = {})
{
    return write_object_stream({.objects = {fixed_object(tone(kLength, 1000, 0.2), {.x = 0}),
                                            fixed_object(tone(kLength, 3000, 0.1), {.x = 1})}},
                               adjust);
}

TEST(Objects, ComeOutOneToAChannelBehindTheLfe)
{
    for (const bool is_planar : {true, false}) {
        Decoder decoder(with_outputs({8}, 0, ZEPI_OMC_MODE_OBJECTS_PCM));
        decoder.set_format(TQS_DATA_INT16, is_planar);
        decoder.play_to_end(joined(two_objects()));
        EXPECT_EQ(decoder.last().obj_out_mode, ZEPI_OMC_OBJOUT_OBJECTS);
        // Two objects and the LFE, which comes first, so the objects are found in channels 1 and
        // 2.
        EXPECT_EQ(decoder.last().obj_active_channels, 3);
        const size_t delay = kPcmDelay + kBlockLength;
        EXPECT_NEAR(match(decoder.pcm[0][1], tone(kLength, 1000, 0.2), delay, kLength / 2).gain, 1,
                    0.05);
        EXPECT_NEAR(match(decoder.pcm[0][2], tone(kLength, 3000, 0.1), delay, kLength / 2).gain, 1,
                    0.05);

        // The JOC payload is used up; its OAMD goes on with the objects.
        omc_pymora_mdat record{};
        ASSERT_EQ(zepi_omc_get_pymora_mdat(decoder.instance(), 0, &record), ZEPI_OMC_OK);
        // The five bits straddle the two bytes: the low three of the first and the top two of the
        // second. For 11, which is 01011, these are 010 and 11.
        EXPECT_EQ((record.data[0] << 8 | record.data[1]) >> 6 & 31, 11);
    }
}

TEST(Objects, TheStatusSaysWhyAFrameHasNone)
{
    struct Case {
        Adjust adjust;
        // An oamd_status of -1 means that the row does not check it.
        int status, oamd_status;
    };
    // Returns a reference, since an adjuster has to change the configuration itself and not a copy
    // of its payloads.
    const auto payloads = [](StreamConfig & config) -> auto&
    {
        return config.emdf->payloads;
    };
    const Case cases[]{
        {{}, ZEPI_OMC_OBJ_DECODED, ZEPI_OMC_OAMD_OK},
        {[](StreamConfig& it, size_t) { it.emdf.reset(); }, ZEPI_OMC_OBJ_NO_PAYLOAD,
         ZEPI_OMC_OAMD_ABSENT},
        {[&](StreamConfig& it, size_t) { payloads(it)[0].id = 15; }, ZEPI_OMC_OBJ_NO_PAYLOAD,
         ZEPI_OMC_OAMD_OK},
        {[&](StreamConfig& it, size_t) { payloads(it)[1].bytes = {0xFF}; }, ZEPI_OMC_OBJ_DECODED,
         ZEPI_OMC_OAMD_UNREADABLE},
        {[&](StreamConfig& it, size_t) {
             // A readable OAMD that describes one object, while the stream carries two.
             payloads(it)[1].bytes = write_oamd({.updates = {{.objects = {{}}}}});
         },
         ZEPI_OMC_OBJ_DECODED, ZEPI_OMC_OAMD_WRONG_OBJECT_COUNT},
        {[&](StreamConfig& it, size_t) { payloads(it)[0].bytes = {0xFF}; }, ZEPI_OMC_OBJ_FAILED,
         -1},
        {[](StreamConfig& it, size_t frame) {
             // Only the last frame changes, so the decoder has been playing objects before it
             // meets the one that does not suit.
             if (frame == 5) it.sample_rate = 44100;
         },
         ZEPI_OMC_OBJ_UNSUITABLE, -1},
        {[](StreamConfig& it, size_t frame) {
             if (frame == 5) it.emdf->key = Bytes(32, 1);
         },
         ZEPI_OMC_OBJ_UNSUITABLE, ZEPI_OMC_OAMD_ABSENT},
    };
    for (const Case& it : cases) {
        SCOPED_TRACE(&it - cases);
        Decoder decoder(with_outputs({8}, 0, ZEPI_OMC_MODE_RENDERED_QMF));
        const Frames frames = two_objects(it.adjust);
        decoder.play_to_end(joined(frames));
        EXPECT_EQ(decoder.last().obj_status, it.status);
        if (it.oamd_status >= 0) {
            EXPECT_EQ(decoder.last().obj_oamd_status, it.oamd_status);
        }

        // Forcing the downmix overrides whatever the row reported before: the same decoder must
        // now name that as the reason and put out the bed.
        decoder.set_process(ZEPI_OMC_CTL_FORCEDOWNMIX_ID, 1);
        decoder.play_to_end(frames[0].bytes);
        EXPECT_EQ(decoder.last().obj_status, ZEPI_OMC_OBJ_FORCED_DOWNMIX);
        EXPECT_EQ(decoder.last().obj_out_mode, ZEPI_OMC_OBJOUT_BED);
    }
}

TEST(Objects, UnrenderedQmfKeepsTheChannelsOfBothSidesOfASwitch)
{
    Decoder decoder(with_outputs({8}, 0, ZEPI_OMC_MODE_OBJECTS_QMF));
    decoder.play_to_end(joined(two_objects([](StreamConfig& config, size_t frame) {
        // Only frames 2 and 3 keep their payloads, so the stream goes from bed to objects and
        // back.
        if (frame != 2 && frame != 3) config.emdf.reset();
    })));
    std::vector<std::pair<int, int>> kinds_and_counts;
    for (const omc_out_params& it : decoder.slices)
        kinds_and_counts.emplace_back(it.obj_out_mode, it.obj_active_channels);
    // Slice 2 is already objects but still reports the six channels of the bed before it. Slice 3
    // drops to three, two objects and the LFE. On the way back the bed's six channels cover both
    // sides.
    EXPECT_EQ(kinds_and_counts,
              (std::vector<std::pair<int, int>>{{1, 6}, {1, 6}, {0, 6}, {0, 3}, {1, 6}, {1, 6}}));
}

TEST(Objects, PlayAgainOnceAnUnsuitableOutputModeIsTakenBack)
{
    const Bytes frame = tone_frames({}, 1)[0].bytes;
    Decoder decoder(with_outputs({8}, 0, ZEPI_OMC_MODE_RENDERED_QMF));
    std::vector<int32_t> results;
    for (const int mode : {-1, 7, 7, -1, -1}) {
        decoder.set_output(0, ZEPI_OMC_OUTCTL_OUTMODE_ID, mode);
        decoder.play(frame);
        zepi_omc_timeslicecomplete(decoder.instance(), 0);
        // Called directly because the result code is what the test collects.
        results.push_back(zepi_omc_processtimeslice(decoder.instance(), &decoder.out));
    }
    // Each change shows one round late: the first 7 still gives 0, and the first -1 after it still
    // gives 1003.
    EXPECT_EQ(results, (std::vector{0, 0, 1003, 1003, 0}));
}

// A steady tone whose dynrng halves it from the given block on.
Frames halved_from(int block, int blocks_per_frame)
{
    const Channels source(2, tone(kLength, 1000, 0.2));
    StreamWriter writer({.kbps = 384, .blocks = blocks_per_frame});
    Frames frames;
    for (int first = 0; size_t{1} * first * kBlockLength < kLength; first += blocks_per_frame) {
        // The writer keeps its configuration between frames, so each block is set either way. With
        // a change at block 8 and six blocks to a frame, the second frame covers blocks 6 to 11
        // and is halved from its third block on.
        for (int i = 0; i < blocks_per_frame; ++i)
            writer.config.metadata.dynrng[0][i] = first + i >= block ? 0xE0 : 0;
        frames.push_back(writer.write(source, first * kBlockLength));
    }
    return frames;
}

TEST(Objects, ThePcmGainFollowsItsBlockThroughTheDelayAndOutlastsALostFrame)
{
    constexpr int kBlock = 8;
    for (const int blocks_per_frame : {6, 3, 1}) {
        Frames frames = halved_from(kBlock, blocks_per_frame);
        const Signal unscaled = ideal_decode(frames)[0];
        const size_t lost = 24 * kBlockLength;
        // Frame 4, 8 or 24, depending on the frame size, starts at block 24 in each case, so the
        // loss falls on the same sample.
        flip_bit(frames[24 / blocks_per_frame], 100);
        Decoder decoder(with_outputs({8}, 0, ZEPI_OMC_MODE_OBJECTS_PCM));
        decoder.play_to_end(joined(frames));

        const Samples pcm = after(decoder.pcm[0][0], kPcmDelay);
        const size_t change = kBlock * kBlockLength;
        // The comparison stops 17 samples before the change and resumes 15 after it, which leaves
        // 32 samples for the gain to move.
        EXPECT_LT(max_difference(pcm.first(change - 17), unscaled), 1e-5);
        EXPECT_LT(max_difference(after(pcm.first(lost), change + 15),
                                 after(scaled(unscaled, 0.5), change + 15)),
                  1e-5);
        // The tone has an amplitude of 0.2, so a peak near 0.1 shows that the halving still holds
        // in what replaces the lost frame.
        EXPECT_NEAR(peak(pcm.subspan(lost, 256)), 0.1, 0.04);
    }
}

TEST(Objects, TheQmfGainChangesInTheSlotWhereItsBlockArrives)
{
    const auto band_levels = [](const Frames& frames) {
        Decoder decoder(with_outputs({8}, 0, ZEPI_OMC_MODE_RENDERED_QMF));
        std::vector<float> levels;
        const Bytes stream = joined(frames);
        for (std::span<const uint8_t> bytes = stream; decoder.feed(bytes);) {
            decoder.process();
            const auto* left = static_cast<tqs_cplx***>(decoder.out.obj_buffer)[0];
            // With 64 bands at 48 kHz each is 375 Hz wide, so the 1000 Hz tone falls in band 2,
            // from 750 to 1125 Hz.
            for (int slot = 0; slot < 24; ++slot)
                levels.push_back(std::hypot(left[slot][2].re, left[slot][2].im));
        }
        return levels;
    };
    // Block 100 lies beyond the end of the stream, so this one is never halved and serves as the
    // reference.
    const std::vector<float> steady = band_levels(halved_from(100, 6));
    const std::vector<float> halved = band_levels(halved_from(8, 6));
    // With blocks of 256 samples this is 2976 / 64, cut to slot 46: the gain changes inside a
    // slice, not at its edge.
    const size_t arrival = (8 * kBlockLength + 928) / 64;
    // Starting with the second slice still leaves 22 slots ahead of the change to compare.
    for (size_t slot = 24; slot < steady.size(); ++slot) {
        EXPECT_NEAR(halved[slot] / steady[slot], slot < arrival ? 1 : 0.5, 0.01) << slot;
    }
}

}  // namespace
}  // namespace test
