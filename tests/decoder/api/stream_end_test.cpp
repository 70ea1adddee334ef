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

// A header that took a hit in its frame size claims more than the rest of the stream. Only the
// end shows that it was false; the frames in what it claimed play in their places then, and the
// damaged one is concealed. Junk that ends in such a claim stays junk: a frame inside it plays
// only if it is sound, and the claim itself, with nothing after it, never plays.
TEST(StreamEnd, WhatAFalseHeaderClaimedAtTheEndIsSearchedForTheLastFrames)
{
    constexpr size_t kHighFrameSizeBit = 21;  // of E-AC-3's 11-bit frame size: 1024 words more
    constexpr size_t kAc3RateBit = 35;        // of AC-3's frame size code: 16 codes more
    const Frames core = tone_frames({.acmod = 7, .lfe = true, .kbps = 256}, 10);
    const Frames rear = tone_frames(dependent_stream(0x1A00, 6), 10, 6);
    Frames wide;
    for (size_t i = 0; i < core.size(); ++i) wide.insert(wide.end(), {core[i], rear[i]});
    struct Case {
        const char* name;
        Frames frames;
        int channels;
        size_t damaged;  // the next-to-last frame, or with the rear of 7.1 the core after it too
        size_t bit;
        bool is_swapped = false;
    };
    const Case cases[]{
        {"E-AC-3 2.0", tone_frames({}, 10), 6, 8, kHighFrameSizeBit},
        {"E-AC-3 2.0, swapped", tone_frames({}, 10), 6, 8, kHighFrameSizeBit, true},
        {"AC-3 2.0", tone_frames({.syntax = Syntax::ac3, .kbps = 96}, 10), 6, 8, kAc3RateBit},
        {"E-AC-3 7.1, the rear", wide, 8, 17, kHighFrameSizeBit},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto bytes_of = [&](const Frames& frames) {
            return row.is_swapped ? byte_swapped(joined(frames)) : joined(frames);
        };
        Decoder clean(with_outputs({row.channels}));
        clean.drain(bytes_of(row.frames));
        Frames frames = row.frames;
        flip_bit(frames[row.damaged], row.bit);
        Decoder decoder(with_outputs({row.channels}));
        decoder.drain(bytes_of(frames));
        ASSERT_EQ(decoder.slices.size(), clean.slices.size());
        // The last slice after the overlap with the concealed one.
        const size_t last = (clean.slices.size() - 1) * kSliceLength + 2 * kBlockLength;
        EXPECT_GT(rms(after(clean.pcm[0][0], last)), 0.01);
        for (int ch = 0; ch < row.channels; ++ch) {
            EXPECT_LT(
                max_difference(after(decoder.pcm[0][ch], last), after(clean.pcm[0][ch], last)),
                1e-6)
                << ch;
        }

        // The stream's own header, claiming a frame, and junk with false headers in it.
        Random random(7);
        Bytes trailing = joined(row.frames);
        const Bytes& first = row.frames[0].bytes;
        trailing.insert(trailing.end(), first.begin(), first.begin() + 8);
        const Bytes junk = junk_with_false_headers(first.size() / 2, random);
        trailing.insert(trailing.end(), junk.begin(), junk.end());
        Decoder after_junk(with_outputs({row.channels}));
        after_junk.drain(row.is_swapped ? byte_swapped(trailing) : trailing);
        EXPECT_EQ(after_junk.slices.size(), clean.slices.size());
        EXPECT_TRUE(after_junk.pcm == clean.pcm);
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
