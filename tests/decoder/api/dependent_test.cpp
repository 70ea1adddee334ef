// The channels of a dependent substream on output 0.
#include "decoder/api/program/dependent_routing.h"
#include "tests/decoder/api/decoder_rig.h"

namespace test {
namespace {

constexpr int kFrames = 4;
// A 3/2 core with LFE uses tones 0 to 5. Starting the dependent substream at 6 lets a tone number
// tell which substream a channel came from.
constexpr int kFirstDependentTone = 6;
constexpr double kMinus3dB = 0.70710678;
constexpr int _ = kSilent;
constexpr int kMix = kOtherSound;

const StreamConfig kRearPair = dependent_stream(0x1A00, 6);
const StreamConfig kStream2_2{.acmod = 6, .lfe = true, .kbps = 640};

Bytes program_of(const StreamConfig& core, const StreamConfig& dependent)
{
    return interleaved(
        {tone_frames(core, kFrames), tone_frames(dependent, kFrames, kFirstDependentTone)});
}

TEST(DependentSubstream, ChannelsGoWhereTheMapAndTheOutputModeSay)
{
    struct Case {
        StreamConfig core;
        StreamConfig dependent;
        int mode;
        uint32_t chanmap;
        std::vector<int> tones;  // L R C LFE Ls Rs and two more
        int lfe2_slot = -1;
    };
    StreamConfig other_rate = kRearPair;
    other_rate.sample_rate = 44100;
    const StreamConfig& core = kStream5_1;
    // Coded as L C R Ls Rs LFE, the core has tones 0 to 5; in output order that reads 0, 2, 1, 5,
    // 3, 4.
    const std::vector<int> core_alone{0, 2, 1, 5, 3, 4, _, _};
    // Where both substreams play as coded, the map is their union: 0xF801 | 0x1A00 = 0xFA01. A
    // channel that both carry comes from the dependent one, so Ls and Rs turn from tones 3 and 4
    // into 6 and 7, and tones 8 and 9 take the extra channels. With the 2/2 core the second LFE
    // fills the empty centre: tone 10 is at index 2 while lfe2_slot is 1, so the two do not count
    // in the same order.
    const Case cases[]{
        {core, kRearPair, -1, 0xFA01, {0, 2, 1, 5, 6, 7, 8, 9}},
        {core, kRearPair, 21, 0xFA01, {0, 2, 1, 5, 6, 7, 8, 9}},
        {{.syntax = Syntax::ac3, .acmod = 7, .lfe = true, .kbps = 640},
         kRearPair,
         -1,
         0xFA01,
         {0, 2, 1, 5, 6, 7, 8, 9}},
        {core, kRearPair, 7, 0xF801, core_alone},
        {core, kRearPair, 19, 0xF801, core_alone},
        {core, other_rate, -1, 0xF801, core_alone},
        {core, dependent_stream(0x1A00, 3), -1, 0xF801, core_alone},  // too few channels
        {core, dependent_stream(0x0600, 6), -1, 0xF801, core_alone},  // no known layout
        {core, dependent_stream(0x1A02, 7), -1, 0xF801, core_alone},  // no room for a second LFE
        {core, dependent_stream(0x1A01, 6, true), -1, 0xFA01, {0, 2, 1, 10, 6, 7, 8, 9}},
        {core, dependent_stream(0xA010, 6), 19, 0xF811, {6, 7, 1, 5, 3, 4, 8, 9}},
        {core, dependent_stream(0xE400, 7), 17, 0xFC01, {6, 8, 7, 5, 3, 4, 9, 10}},
        {core, dependent_stream(0x4008, 2), -1, 0xF809, {0, 2, 6, 5, 3, 4, 7, _}},
        {core, dependent_stream(0x1902, 3, true), -1, 0xF903, {0, 2, 1, 5, 6, 7, 8, 9}, 7},
        {core, dependent_stream(0x0002, 1), -1, 0xF803, {0, 2, 1, 5, 3, 4, 6, _}, 6},
        {kStream2_2, dependent_stream(0x1A02, 6, true), -1, 0xBA03, {0, 1, 10, 4, 6, 7, 8, 9}, 1},
        {{.kbps = 256}, dependent_stream(0x4000, 1), -1, 0xE000, {0, 1, 6, _, _, _, _, _}},
        {core, kRearPair, 16, 0xBA01, {kMix, kMix, _, 5, 6, 7, 8, 9}},
        {core, dependent_stream(0x1900, 3), 21, 0xFA01, {0, 2, 1, 5, 6, 7, kMix, kMix}},
        {core, dependent_stream(0x1980, 6), 21, 0xF801, core_alone},  // played only as coded
    };
    for (const Case& it : cases) {
        SCOPED_TRACE(&it - cases);
        Decoder decoder(with_outputs({8, 6}));
        // Even cases pass true and odd ones false, so both values are run; the expected tones do
        // not depend on it.
        decoder.set_format(TQS_DATA_FLOAT, (&it - cases) % 2 == 0);
        decoder.set_output(0, ZEPI_OMC_OUTCTL_OUTMODE_ID, it.mode);
        decoder.play_to_end(program_of(it.core, it.dependent));
        const Channels& pcm = decoder.pcm[0];
        EXPECT_EQ(decoder.last().chanmap[0], it.chanmap);
        EXPECT_EQ(decoder.last().lfe2_slot, it.lfe2_slot);
        EXPECT_EQ(tones_of(pcm), it.tones);
        // Output 1 keeps the core's left channel even where output 0 replaces it, as with the map
        // 0xA010.
        EXPECT_EQ(tones_of(decoder.pcm[1])[0], 0);
        // The single back surround, tone 8, is shared by both rear channels at 0.7071, which keeps
        // its power: 0.5 + 0.5 = 1.
        if (it.tones[6] == kMix) {
            EXPECT_EQ(tones_of({pcm[6], pcm[7]}, kMinus3dB), (std::vector{8, 8}));
        }
        // Mode 16 has no centre, so tone 1 is folded into left and right at -3 dB while their own
        // tones stay at full level.
        if (it.tones[0] == kMix) {
            EXPECT_NEAR(tone_gains(pcm[0])[1], kMinus3dB, 0.002);
            EXPECT_NEAR(tone_gains(pcm[1])[2], 1, 0.002);
        }
    }
}

// The map 0x1980 holds two single channels besides the surrounds, and partial means that the mode
// has a place for one of them. The table above plays the same map in mode 21 and gets the core
// alone, so this verdict cannot be read from the audio and is asked of the mapping function
// directly.
TEST(DependentSubstream, ALayoutWithOnlyOneOfTwoExtraChannelsIsPlayedInPart)
{
    omc::bsi_info core{};
    omc::bsi_info rear_and_top{};
    core.acmod = 7;
    rear_and_top.acmod = 6;
    rear_and_top.nchans = 4;
    rear_and_top.chanmap = 0x1980;
    for (const auto& [mode, expected] : {std::pair{21, omc::DependentMode::partial},
                                         {28, omc::DependentMode::partial},
                                         {-1, omc::DependentMode::full},
                                         {19, omc::DependentMode::unused}}) {
        omc::Output output;
        output.mode = mode;
        EXPECT_EQ(zep_omc_int_mapdecbufs(false, output, core, &rear_and_top).mode, expected)
            << mode;
    }
}

TEST(DependentSubstream, BothSubstreamsGetTheSameGain)
{
    // The top three bits are -1, a shift of (-1 + 1) x 6 dB = 0, and the rest is a factor of 0.5.
    constexpr int kHalf = 0xE0;  // as dynrng
    StreamConfig core = kStream5_1;
    // This lowers the core by 31 - 25 = 6 dB, to about 0.5, before any dynrng.
    core.metadata.dialnorm = {25, 25};
    StreamConfig rear = kRearPair;
    rear.metadata.dynrng[0][0] = kHalf;
    StreamConfig governing_rear = rear;
    // This is the sole difference from rear, and it makes the dependent substream's dynrng count
    // for both substreams: 0.5 x 0.5 = 0.25. Without it the gain stays at 0.5.
    governing_rear.metadata.compr[0] = 0;
    StreamConfig compressed_core = core;
    compressed_core.metadata.dynrng[0][0] = kHalf;

    for (const auto& [stream, gain] : {std::pair(program_of(core, rear), 0.5),
                                       {program_of(core, governing_rear), 0.25},
                                       {program_of(compressed_core, kRearPair), 0.25}}) {
        Decoder decoder(with_outputs({8}));
        decoder.play_to_end(stream);
        EXPECT_EQ(tones_of(decoder.pcm[0], gain), (std::vector{0, 2, 1, 5, 6, 7, 8, 9}));

        // Nothing of that stays once the dependent substream is gone.
        decoder.play_to_end(joined(tone_frames(kStream5_1, kFrames)));
        EXPECT_EQ(tones_of(decoder.pcm[0]), (std::vector{0, 2, 1, 5, 3, 4, _, _}));
    }
}

TEST(DependentSubstream, DamagedFramesAreConcealedAndReported)
{
    Frames core = tone_frames(kStream5_1, 9);
    Frames rear = tone_frames(kRearPair, 9, kFirstDependentTone);
    // Slice 2 loses its dependent frame, slice 3 its core and slice 4 both, which the statuses 3,
    // 2 and 5 tell apart.
    for (Frame* frame : {&rear[2], &core[3], &core[4], &rear[4]}) flip_bit(*frame, 60);
    Decoder decoder(with_outputs({8}));
    decoder.play_to_end(interleaved({core, rear}));

    std::vector<uint32_t> statuses;
    for (const omc_out_params& slice : decoder.slices) {
        statuses.push_back(slice.frame_status[0]);
        EXPECT_EQ(slice.chanmap[0], 0xFA01u);
    }
    EXPECT_EQ(statuses, (std::vector<uint32_t>{0, 0, 3, 2, 5, 0, 0, 0, 0}));
    // Channel 7 comes from the dependent substream alone, so sound in slice 2 must be concealment.
    EXPECT_GT(rms(Samples(decoder.pcm[0][7]).subspan(2 * kSliceLength + 512, 512)), 0.01);
    EXPECT_EQ(tones_of(decoder.pcm[0]), (std::vector{0, 2, 1, 5, 6, 7, 8, 9}));
}

TEST(DependentSubstream, ChannelsThatStopPlayOutTheirOverlap)
{
    struct Case {
        StreamConfig core;
        StreamConfig dependent;
        int channel;  // of the output; it plays the dependent substream's last one
        uint32_t chanmap;
        int lfe2_slot;
    };
    for (const Case& it : {Case{kStream5_1, kRearPair, 7, 0xFA01, -1},
                           Case{kStream2_2, dependent_stream(0x1A02, 6, true), 2, 0xBA03, 1}}) {
        const Frames core = tone_frames(it.core, 4);
        Frames dependent = tone_frames(it.dependent, 2, kFirstDependentTone);
        Decoder decoder(with_outputs({8}));
        // The dependent substream ends after slice 1. Slice 2 must still show its channels while
        // their overlap runs out; slice 3 falls back to the core's map, for example 0xBA03 &
        // 0xF801 = 0xB801.
        decoder.play_to_end(
            joined({core[0], dependent[0], core[1], dependent[1], core[2], core[3]}));
        EXPECT_EQ(decoder.slices[2].chanmap[0], it.chanmap);
        EXPECT_EQ(decoder.slices[2].lfe2_slot, it.lfe2_slot);
        EXPECT_EQ(decoder.slices[3].chanmap[0], it.chanmap & 0xF801);

        dependent.push_back(tone_frames(it.dependent, 1)[0]);
        // With zero spectra in a third frame, the third slice of the reference holds nothing but
        // the overlap of the second.
        for (auto& block : dependent.back().decoded) block.assign(block.size(), Spectrum{});
        const Signal expected = ideal_decode(dependent).back();
        // Keeps the comparison below from passing on silence.
        EXPECT_GT(rms(Samples(expected).subspan(2 * kSliceLength, 128)), 0.01);
        EXPECT_LT(max_difference(after(decoder.pcm[0][it.channel], 32), expected), 1e-6);
    }
}

TEST(DependentSubstream, BecomesPartOfTheBedForObjects)
{
    struct Case {
        Bytes stream;
        uint32_t chanmap;
        std::vector<int> tones;  // at full level
        int split_channel;       // it and the next share this tone at -3 dB
        int split_tone;
    };
    // A lone surround is spread over a pair: tone 3 of the 3/1 stream over channels 4 and 5, tone
    // 8 of the map 0x1900 over 6 and 7. The second LFE of 0x1902 is left out, so bit 0x0002 is
    // missing from the expected map and tone 9 from the list. Where nothing is split, split_tone
    // is silence.
    const Case cases[]{
        {program_of(kStream5_1, dependent_stream(0x1900, 3)),
         0xFA01,
         {0, 2, 1, 5, 6, 7, kMix, kMix},
         6,
         8},
        {program_of(kStream5_1, dependent_stream(0x1900, 4)),
         0xFA01,
         {0, 2, 1, 5, 6, 7, kMix, kMix},
         6,
         8},
        {program_of(kStream5_1, dependent_stream(0x1902, 6)),
         0xFA01,
         {0, 2, 1, 5, 6, 7, kMix, kMix},
         6,
         8},
        {joined(tone_frames({.acmod = 5, .kbps = 448}, kFrames)),
         0xF800,
         {0, 2, 1, _, kMix, kMix, _, _},
         4,
         3},
        {joined(tone_frames({.acmod = 4, .kbps = 448}, kFrames)),
         0xB800,
         {0, 1, _, _, kMix, kMix, _, _},
         4,
         2},
        {joined(tone_frames({.acmod = 0, .kbps = 256}, kFrames)),
         0x8000,
         {0, _, _, _, _, _, _, _},
         6,
         _},
        {program_of(kStream5_1, dependent_stream(0x1840, 6)),
         0xF801,
         {0, 2, 1, 5, 3, 4, _, _},
         6,
         _},
    };
    for (const Case& it : cases) {
        SCOPED_TRACE(&it - cases);
        Decoder decoder(with_outputs({8}, 0, ZEPI_OMC_MODE_OBJECTS_PCM));
        decoder.play_to_end(it.stream);
        Channels& pcm = decoder.pcm[0];
        // Indices up to split_channel + 1 = 7 are read below, so a shorter output has to be filled
        // up first.
        pcm.resize(8);
        EXPECT_EQ(decoder.last().obj_out_mode, ZEPI_OMC_OBJOUT_BED);
        EXPECT_EQ(decoder.last().chanmap[0], it.chanmap);
        EXPECT_EQ(tones_of(pcm), it.tones);
        EXPECT_EQ(tones_of({pcm[it.split_channel], pcm[it.split_channel + 1]}, kMinus3dB),
                  (std::vector{it.split_tone, it.split_tone}));
    }
}

}  // namespace
}  // namespace test
