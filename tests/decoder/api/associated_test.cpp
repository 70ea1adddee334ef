// The associated program, and its mixing into the main one.
#include "tests/decoder/api/decoder_rig.h"

namespace test {
namespace {

constexpr int kFrames = 5;
// Tones 0 to 5 belong to the 5.1 program and 6 to 9 to the dependent stream, so tone 10 shows up
// only where the associated program is heard.
constexpr int kVoice = 10;  // the tone of the associated program

// The substream id is what ZEPI_OMC_CTL_ASSOCIATED_ID has to match: commentary(3) plays at a
// selection of 3.
StreamConfig commentary(int substreamid = 1, MixingData mixing = {})
{
    return {.acmod = 1, .kbps = 128, .substreamid = substreamid, .metadata = {.mixing = mixing}};
}

Bytes with_second_program(const StreamConfig& second, const StreamConfig& main = kStream5_1)
{
    return interleaved({tone_frames(main, kFrames), tone_frames(second, kFrames, kVoice)});
}

omc_init_params with_mixer(std::vector<int> max_channels, int associated = 1)
{
    omc_init_params params = with_outputs(max_channels, associated);
    params.mixer = 1;
    return params;
}

TEST(AssociatedProgram, PlaysIfSelectedPresentAndInStep)
{
    struct Case {
        Bytes stream;
        int selection;
        int32_t status;
        bool plays;
    };
    StreamConfig other_rate = commentary();
    other_rate.sample_rate = 32000;
    // The first two match id and selection. The next three select an id that the second program
    // does not have, then comes one at another sample rate. In the last two, one of the programs
    // has acmod 0: nothing is written, yet the status stays 0.
    const Case cases[]{
        {with_second_program(commentary()), 1, 0, true},
        {with_second_program(commentary(3)), 3, 0, true},
        {with_second_program(commentary()), 2, 1013, false},
        {with_second_program(commentary()), 0, 1013, false},
        {with_second_program(commentary()), -1, 1013, false},
        {with_second_program(other_rate), 1, 1012, false},
        {with_second_program({.acmod = 0, .substreamid = 1}), 1, 0, false},
        {with_second_program(commentary(), {.acmod = 0}), 1, 0, false},
    };
    for (const Case& it : cases) {
        SCOPED_TRACE(&it - cases);
        Decoder decoder(with_outputs({6, 6, 6}, 1));
        decoder.set_process(ZEPI_OMC_CTL_ASSOCIATED_ID, it.selection);
        decoder.play_to_end(it.stream);
        EXPECT_EQ(decoder.last().status[2], it.status);
        EXPECT_EQ(decoder.last().written[2], it.plays);
        EXPECT_EQ(tones_of(decoder.pcm[1])[0], 0);
        // An output that is not written is not collected, so pcm[2] can be without channels here.
        if (!it.plays) continue;
        EXPECT_EQ(tones_of(decoder.pcm[2])[2], kVoice);
        EXPECT_EQ(decoder.last().out_acmod[2], 1);
        EXPECT_EQ(decoder.last().chanmap[2], 0x4000u);
    }
}

TEST(AssociatedProgram, AFrameThatCannotBeDecodedShowsOnItsOwnOutput)
{
    Frames second = tone_frames(commentary(), 2, kVoice);
    // The first 16 bytes stay as they are, and the CRCs are renewed over the overwritten rest, so
    // the failure has to come from the contents and not from a checksum.
    std::fill(second[1].bytes.begin() + 16, second[1].bytes.end(), 0xFF);
    renew_crcs(second[1].bytes);
    Decoder decoder(with_outputs({6, 6, 6}, 1));
    decoder.play_to_end(interleaved({tone_frames({}, 2), second}));
    EXPECT_EQ(std::vector(decoder.last().status, decoder.last().status + 3),
              (std::vector{0, 0, 1010}));
}

TEST(AssociatedProgram, ASecondInputThatWasResetHasNoSliceLeftToBeInvalid)
{
    omc_init_params params = with_outputs({6, 6}, 1);
    params.dual_input = 1;
    Decoder decoder(params);
    const Bytes main = joined(tone_frames(kStream5_1, 4));
    std::span<const uint8_t> rest = main;
    // Ending a stream that never began leaves an invalid slice on the second input.
    int32_t consumed = 0;
    int32_t complete = 0;
    zepi_omc_addbytes(decoder.instance(), main.data(), 0, 1, &consumed, &complete);
    zepi_omc_timeslicecomplete(decoder.instance(), 1);

    // Without an associated program the second input is reset.
    decoder.set_process(ZEPI_OMC_CTL_ASSOCIATED_ID, -1);
    ASSERT_TRUE(decoder.feed(rest));
    decoder.process();
    // Selected again, the program has no data on the second input. The slice from before the reset
    // must be gone, so the program counts as missing and not as invalid.
    decoder.set_process(ZEPI_OMC_CTL_ASSOCIATED_ID, 1);
    ASSERT_TRUE(decoder.feed(rest));
    decoder.process();
    EXPECT_EQ(decoder.last().status[1], ZEPI_OMC_ERR_MISSING_PROGRAM);
}

TEST(AssociatedProgram, ComesFromTheSecondInputWithDualInput)
{
    omc_init_params params = with_outputs({6, 6}, 1);
    params.dual_input = 1;
    Decoder decoder(params);
    const Bytes main = joined(tone_frames(kStream5_1, 7));
    Frames voice = tone_frames(commentary(0), 7, kVoice);
    // Before a whole slice has gone by, the header of a damaged frame says where it goes.
    flip_bit(voice[1], 200);
    const Bytes second = joined(voice);
    // Each input has its own position. A slice is processed only once both inputs have completed
    // one, and the loop ends when either runs out.
    std::span<const uint8_t> inputs[]{main, second};
    while (decoder.feed(inputs[0], 0) && decoder.feed(inputs[1], 1)) decoder.process();

    EXPECT_EQ(decoder.slices[0].status[1], ZEPI_OMC_OK);
    EXPECT_EQ(decoder.slices[1].frame_status[1], ZEPI_OMC_FRAME_FAILED);
    EXPECT_EQ(tones_of(decoder.pcm[0])[2], 1);
    EXPECT_EQ(tones_of(decoder.pcm[1])[2], kVoice);

    // The frames that the second input holds go back to the first.
    decoder.set_process(ZEPI_OMC_CTL_DUALINPUT_ID, 0);
    decoder.play(with_second_program(commentary()));
    EXPECT_EQ(decoder.last().written[1], 1u);
}

TEST(Mixing, WithoutTheAssociatedProgramOnlyDelays)
{
    const Bytes stream = interleaved({tone_frames(kStream5_1, kFrames),
                                      tone_frames(dependent_stream(0x1A00, 6), kFrames, 6),
                                      tone_frames(commentary(), kFrames, kVoice)});
    for (const int channels : {6, 8}) {
        Decoder plain(with_outputs({channels}));
        plain.play_to_end(stream);
        // A 16-bit step is 2^-15, about 3.05e-5, so 3.1e-5 lets a sample be off by one step but
        // not by two.
        for (const auto& [type, tolerance] :
             {std::pair(TQS_DATA_FLOAT, 1e-6), {TQS_DATA_INT32, 1e-6}, {TQS_DATA_INT16, 3.1e-5}}) {
            // One mixer has an output for the associated program but is not told to mix it, the
            // other has no such output.
            for (const auto& params : {with_mixer({channels, 6}), with_mixer({channels}, 0)}) {
                for (const bool is_planar : {true, false}) {
                    Decoder mixing(params);
                    mixing.set_format(type, is_planar);
                    mixing.play_to_end(stream);
                    EXPECT_EQ(mixing.mix_results, std::vector<int32_t>(kFrames, 0));
                    EXPECT_EQ(mixing.descriptors[0].data_type, type);
                    for (int ch = 0; ch < channels; ++ch) {
                        const Samples mixed = mixing.pcm[0][ch];
                        // The mixer puts out 288 samples of silence first, so its sample 288 has
                        // to match sample 0 of the decoder without one.
                        EXPECT_EQ(peak(mixed.first(288)), 0);
                        EXPECT_LT(max_difference(after(mixed, 288), plain.pcm[0][ch]), tolerance);
                    }
                }
            }
        }
    }
}

TEST(Mixing, FollowsTheMixingDataOfTheAssociatedProgram)
{
    // -6 dB for the main program; 2, 4 and 6 dB more for C, LFE and Lb. The voice is at the right.
    const MixingData mixing{.extpgmscl = 45,
                            .channel_scales = {{{}, 1, {}, {}, {}, 3}},
                            .aux_scales = {{5, {}}},
                            .panmean = 20};
    // Listed by output channel. Tones 3 and 4 are absent because tones 6 and 7 of the dependent
    // stream take the place of the surrounds of the 5.1 program.
    const int tones[]{0, 2, 1, 5, 6, 7, 8, 9};
    // The extra attenuation adds to the -6 dB: -6 - 2 = -8 for channel 2, -6 - 4 = -10 for channel
    // 3 and -6 - 6 = -12 for channel 6.
    const double decibels[]{-6, -6, -8, -10, -6, -6, -12, -6};
    for (const bool is_planar : {true, false}) {
        Decoder decoder(with_mixer({8, 6}));
        decoder.set_format(TQS_DATA_FLOAT, is_planar);
        decoder.set_output(1, ZEPI_OMC_OUTCTL_OUTMODE_ID, 1);
        decoder.set_process(ZEPI_OMC_CTL_MIXASSOCIATED_ID, 1);
        decoder.play_to_end(interleaved({tone_frames(kStream5_1, kFrames),
                                         tone_frames(dependent_stream(0x1A00, 6), kFrames, 6),
                                         tone_frames(commentary(1, mixing), kFrames, kVoice)}));
        for (int ch = 0; ch < 8; ++ch) {
            const std::vector<double> gains = tone_gains(decoder.pcm[0][ch]);
            EXPECT_NEAR(to_db(gains[tones[ch]]), decibels[ch], 0.2) << ch;
            // The comparison gives 1 for channel 1 and 0 for the others, so the voice has to be
            // there at full level and nowhere else.
            EXPECT_NEAR(gains[kVoice], ch == 1, 0.002) << ch;
        }
    }
}

TEST(Mixing, AnAssociatedProgramThatStopsFadesOutInTheBlockHeldBack)
{
    // With a silent main program, everything heard in the mix comes from the voice, which has a
    // frame in the first slice and none in the second.
    const Frames silence = StreamWriter({}).write_all(Channels(2, Signal(2 * kSliceLength)));
    const Frames voice = tone_frames({.substreamid = 1}, 1, kVoice);
    Decoder decoder(with_mixer({6, 6}));
    decoder.set_process(ZEPI_OMC_CTL_MIXASSOCIATED_ID, 1);
    decoder.play_to_end(joined({silence[0], voice[0], silence[1]}));
    // Counted from the start of the second slice, the voice has to be near its full level
    // somewhere in samples 32 to 111, and under 3 percent of it from sample 222 on.
    const Samples held_back = after(decoder.pcm[0][0], kSliceLength + 32);
    EXPECT_GT(peak(held_back.first(80)), 0.9 * kToneAmplitude);
    EXPECT_LT(peak(after(held_back, 190)), 0.03 * kToneAmplitude);
}

TEST(Mixing, ARefusedSliceLeavesTheRequestedTypeAsItWas)
{
    const Bytes bytes = with_second_program(commentary());
    std::span<const uint8_t> stream = bytes;
    Decoder decoder(with_mixer({6, 6}));
    decoder.set_format(TQS_DATA_INT16, true);
    decoder.set_process(ZEPI_OMC_CTL_MIXASSOCIATED_ID, 1);
    ASSERT_TRUE(decoder.feed(stream));
    // A reference into the pointer table of the descriptor, so the shift by 4 bytes is what the
    // decoder sees. The aligned address is put back before decoding goes on.
    void*& block = decoder.descriptors[0].data[0];
    void* const aligned = block;
    block = static_cast<uint8_t*>(aligned) + 4;
    // Called directly because process() asserts that the slice is accepted.
    EXPECT_EQ(zepi_omc_processtimeslice(decoder.instance(), &decoder.out), ZEPI_OMC_ERR_ALIGNMENT);
    EXPECT_EQ(decoder.descriptors[0].data_type, TQS_DATA_INT16);
    block = aligned;
    decoder.play_to_end(stream);
    EXPECT_EQ(decoder.mix_results.back(), ZEPI_OMC_OK);
    EXPECT_EQ(decoder.descriptors[0].data_type, TQS_DATA_INT16);
}

TEST(Mixing, LimitsTheSumAndReportsWhatItCannotDo)
{
    // Both programs carry the same tone at 0.6, so the sum would reach 1.2 and has to be held at
    // 1.0. When mixing is refused with 1034, the main program is left alone at 0.6.
    const Channels loud{tone(kFrames * kSliceLength, 500, 0.6)};
    const Bytes stream = interleaved(
        {StreamWriter({.acmod = 1}).write_all(loud), StreamWriter(commentary()).write_all(loud)});
    for (const auto& [assoc_mode, result, level] : {std::tuple(1, 0, 1.0), {7, 1034, 0.6}}) {
        Decoder decoder(with_mixer({6, 6}));
        decoder.set_output(0, ZEPI_OMC_OUTCTL_OUTMODE_ID, 1);
        decoder.set_output(1, ZEPI_OMC_OUTCTL_OUTMODE_ID, assoc_mode);
        decoder.set_process(ZEPI_OMC_CTL_MIXASSOCIATED_ID, 1);
        decoder.play_to_end(stream);
        EXPECT_EQ(decoder.mix_results.back(), result);
        EXPECT_LT(peak(decoder.pcm[0][2]), 1.00001);
        EXPECT_NEAR(peak(after(decoder.pcm[0][2], kSliceLength)), level, 0.002);

        decoder.set_format(TQS_DATA_INT16, true);
        // No bytes were fed since the last slice, so there is nothing to mix, and the requested
        // type must survive that as well.
        decoder.process();
        EXPECT_EQ(decoder.mix_results.back(), ZEPI_OMC_ERR_NOTHING_TO_MIX);
        EXPECT_EQ(decoder.descriptors[0].data_type, TQS_DATA_INT16);
    }
    Decoder plain(with_outputs({6}));
    // Called directly because process() mixes only if the decoder was set up with a mixer.
    EXPECT_EQ(zepi_omc_do_mixing(plain.instance(), &plain.out), ZEPI_OMC_ERR_NOTHING_TO_MIX);
}

}  // namespace
}  // namespace test
