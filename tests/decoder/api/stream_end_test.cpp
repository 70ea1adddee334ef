// The end of a stream: its last slice, and then what the decoder holds back of it.
#include <ranges>

#include "tests/decoder/api/decoder_rig.h"

namespace test {
namespace {

// The frames and one of silence after them, which ends the overlap of their last block.
Channels rung_out(Frames frames)
{
    for (Spectrum& block : frames.emplace_back(frames.back()).decoded | std::views::join)
        std::ranges::fill(block, 0.0);
    return ideal_decode(frames);
}

// Each channel of 7.1, the dependent substream's too, plays its last overlap and then silence.
TEST(StreamEnd, EveryChannelRingsOutItsLastOverlapIntoSilence)
{
    constexpr int kFrames = 3;
    const Frames core = tone_frames(kStream5_1, kFrames);
    const Frames rear = tone_frames(dependent_stream(0x1A00, 6), kFrames, 6);
    Decoder decoder(with_outputs({8}));
    decoder.play_to_end(interleaved({core, rear}));
    for (int slice = 0; slice < 2; ++slice) {
        ASSERT_EQ(zepi_omc_ringout(decoder.instance(), 0), ZEPI_OMC_OK);
        decoder.process();
        EXPECT_EQ(decoder.last().blocks, 6u);
        EXPECT_EQ(decoder.last().status[0], ZEPI_OMC_OK);
    }

    const Channels expected_core = rung_out(core);
    const Channels expected_rear = rung_out(rear);
    // By output channel: L R C LFE of the core, then the four of the dependent substream, which
    // take the places of the surrounds.
    const std::pair<const Channels*, int> coded[]{
        {&expected_core, 0}, {&expected_core, 2}, {&expected_core, 1}, {&expected_core, 5},
        {&expected_rear, 0}, {&expected_rear, 1}, {&expected_rear, 2}, {&expected_rear, 3}};
    const size_t length = (kFrames + 1) * kSliceLength;
    for (int ch = 0; ch < 8; ++ch) {
        const Signal& pcm = decoder.pcm[0][ch];
        ASSERT_EQ(pcm.size(), (kFrames + 2) * kSliceLength);
        const Signal& expected = (*coded[ch].first)[coded[ch].second];
        EXPECT_GT(rms(Samples(expected).subspan(kFrames * kSliceLength, 128)), 0.01) << ch;
        EXPECT_LT(max_difference(Samples(after(pcm, 32)).first(length - 32), expected), 1e-6) << ch;
        EXPECT_EQ(rms(after(pcm, length)), 0) << ch;
    }
}

TEST(StreamEnd, RingingOutNeedsAProcessedSliceToRepeat)
{
    const Bytes stream = joined(tone_frames(kStream5_1, 3));
    Decoder decoder(with_outputs({6}));
    EXPECT_EQ(zepi_omc_ringout(nullptr, 0), ZEPI_OMC_ERR_ARGUMENT);
    EXPECT_EQ(zepi_omc_ringout(decoder.instance(), 2), ZEPI_OMC_ERR_ARGUMENT);
    EXPECT_EQ(zepi_omc_ringout(decoder.instance(), 0), ZEPI_OMC_ERR_INVALID_SLICE);
    decoder.play(stream);
    // The last slice is still collecting.
    EXPECT_EQ(zepi_omc_ringout(decoder.instance(), 0), ZEPI_OMC_ERR_INVALID_SLICE);
    EXPECT_EQ(zepi_omc_timeslicecomplete(decoder.instance(), 0), ZEPI_OMC_OK);
    decoder.process();
    EXPECT_EQ(zepi_omc_ringout(decoder.instance(), 0), ZEPI_OMC_OK);
    decoder.process();
    // New input begins the next stream, which has no processed slice yet.
    std::span<const uint8_t> bytes = std::span(stream).first(100);
    EXPECT_FALSE(decoder.feed(bytes));
    EXPECT_EQ(zepi_omc_ringout(decoder.instance(), 0), ZEPI_OMC_ERR_INVALID_SLICE);
}

}  // namespace
}  // namespace test
