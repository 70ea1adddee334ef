// The AC-3 output.
#include "tests/decoder/api/decoder_rig.h"

namespace test {
namespace {

TEST(Conversion, Ac3PassesThroughInTheByteOrderItCameIn)
{
    const Bytes standard = joined(tone_frames({.syntax = Syntax::ac3}, 3));
    for (const Bytes& stream : {standard, byte_swapped(standard)}) {
        // There are no PCM outputs here: the AC-3 buffer is the only one to collect from.
        Decoder decoder(with_outputs({}, 0, ZEPI_OMC_MODE_CONVERT));
        decoder.play_to_end(stream);
        EXPECT_EQ(decoder.ac3, stream);
        EXPECT_EQ(decoder.out.ac3_buffer->data_type, TQS_DATA_AC3);
    }
}

TEST(Conversion, Eac3BecomesAc3ThatPlaysTheSame)
{
    StreamConfig config = kStream5_1;
    config.kbps = 384;
    config.convsnroffst[0] = 16 * 15;
    Frames frames = tone_frames(config, 7);
    flip_bit(frames[2], 300);
    Decoder converter(with_outputs({6}, 0, ZEPI_OMC_MODE_DECODE_AND_CONVERT));
    converter.play_to_end(joined(frames));
    // Each of the seven frames gives one AC-3 frame of 2560 bytes, 17920 in all, the damaged one
    // included.
    ASSERT_EQ(converter.ac3.size(), 7u * 2560);
    EXPECT_EQ(tones_of(converter.pcm[0]), (std::vector{0, 2, 1, 5, 3, 4}));
    omc_audblk_mdat blocks[6];
    EXPECT_EQ(zepi_omc_getframe_mdat(converter.instance(), 0, ZEPI_OMC_MDAT_AUDBLK, blocks),
              ZEPI_OMC_ERR_MDAT_CONVERTING);

    Decoder receiver(with_outputs({6}));
    receiver.play_to_end(converter.ac3);
    // The damage is passed on: frame 2 of the converted stream fails in the receiver too.
    EXPECT_EQ(receiver.slices[2].frame_status[0], ZEPI_OMC_FRAME_FAILED);
    for (int ch = 0; ch < 6; ++ch) {
        // Slice 2 failed, so the comparison leaves out slice 3 as well and covers slices 4 to 6.
        const size_t settled = 4 * kSliceLength;
        EXPECT_LT(
            error_db(after(receiver.pcm[0][ch], settled), after(converter.pcm[0][ch], settled)),
            -30);
    }

    converter.set_process(ZEPI_OMC_CTL_PROCESSMODE_ID, ZEPI_OMC_MODE_DECODE);
    // In plain decoding no AC-3 is written, so the decoder has to manage without the buffer.
    converter.out.ac3_buffer = nullptr;
    converter.play_to_end(frames[0].bytes);
    EXPECT_EQ(converter.last().ac3_written, 0u);
    EXPECT_EQ(converter.last().written[0], 1u);
}

}  // namespace
}  // namespace test
