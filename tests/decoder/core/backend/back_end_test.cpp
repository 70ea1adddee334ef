// The controls of an output: DRC, concealment, fades, the band limit and the channel hook.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/measure.h"
#include "tests/support/stream/core_decoder.h"
#include "tests/support/stream/stock_streams.h"

namespace test {
namespace {

using namespace omc;

constexpr size_t kFrameLength = 1536;

// Quiet enough for the largest DRC gain used here.
Frames write_frames(const StreamConfig& config, size_t count)
{
    Channels pcm = programme_channels(config.channels(), count * kFrameLength);
    for (Signal& signal : pcm) signal = scaled(signal, 0.1);
    return StreamWriter(config).write_all(pcm);
}

// Counts in blocks of kBlockBins samples, six to a full frame. The result is a view, so the signal
// must outlive it and must not grow meanwhile.
Samples blocks(const Signal& signal, size_t first, size_t count = 1)
{
    return Samples(signal).subspan(first * kBlockBins, count * kBlockBins);
}

// `front` has to be declared before `output`, which is built on it, and `output` before `left`,
// which refers to its PCM. The PCM grows with each play() in a test, so block numbers count from
// the first one.
class BackEnd : public testing::Test {
protected:
    CoreFrontEnd front;
    CoreOutput output{front};
    const Signal& left = output.pcm[kSlotL];
};

TEST(BackEndDrc, GivesEachOutputOfAFrontEndItsOwnGain)
{
    // dialnorm 19 is -12 dB, dynrng 0xC0 -12 dB, and compr 0x20 +12 dB.
    const Frames frames =
        write_frames({.acmod = 7,
                      .kbps = 448,
                      .metadata = {.dialnorm = {19}, .compr = {0x20}, .dynrng = {{{0xC0}}}}},
                     2);
    // Line mode multiplies 1/4 from dialnorm by 1/4 from dynrng, which is 1/16. With is_off the
    // dynrng factor goes, and an output_scale of 50 halves the remaining 1/4 to 1/8. A cut_scale
    // of 0 also removes the dynrng cut and leaves 1/4.
    const struct {
        DrcControls drc;
        int acmod;
        double gain;
    } rows[]{
        {{.mode = kDrcLine}, kAcmod3_2, 1.0 / 16},
        {{.mode = kDrcHeavy}, kAcmod3_2, 16 * 0.9166259765625 / 4},
        {{.mode = kDrcCustomUnnormalised}, kAcmod3_2, 1.0 / 4},
        {{.mode = kDrcLine, .is_off = true, .output_scale = 50}, kAcmod3_2, 1.0 / 8},
        {{.mode = kDrcLine, .cut_scale = 0}, kAcmod3_2, 1.0 / 4},
        // A downmix that could overload takes the full cut.
        {{.mode = kDrcLine, .cut_scale = 0}, kAcmod3_0, 1.0 / 16},
    };
    CoreFrontEnd front;
    std::vector<CoreOutput> outputs;
    for (const auto& row : rows)
        outputs.emplace_back(front, row.acmod, false).controls().drc = row.drc;
    // The front end runs once for each frame and the outputs all draw on that one result. The
    // second frame takes them in reverse, so an output that changed the shared state for the next
    // one would show.
    front.run(frames[0].bytes);
    for (CoreOutput& output : outputs) output.run();
    front.run(frames[1].bytes);
    std::for_each(outputs.rbegin(), outputs.rend(), [](CoreOutput& output) { output.run(); });

    // The centre can be compared in all rows, because a downmix to 3/0 puts the surrounds into
    // left and right and leaves the centre to itself.
    const Signal centre = ideal_decode(frames)[1];
    for (size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_LT(error_db(outputs[i].pcm[kSlotC], scaled(centre, rows[i].gain)), -70)
            << "row " << i;
    }
}

TEST_F(BackEnd, GivesEachChannelOfDualMonoItsOwnWords)
{
    StreamConfig config{.acmod = kAcmodDualMono, .metadata = {.dialnorm = {25, 31}}};
    // Only block 0 has a word, and the blocks after it keep using it. With its dialnorm of 31
    // adding nothing, the second channel gets 4, while the first gets 0.5 from a dialnorm of 25.
    config.metadata.dynrng[1][0] = 0x40;
    const Frames frames = write_frames(config, 1);
    output.play(frames);
    EXPECT_LT(error_db(left, scaled(ideal_decode(frames)[0], 0.5)), -70);
    EXPECT_LT(error_db(output.pcm[kSlotR], scaled(ideal_decode(frames)[1], 4)), -70);
}

TEST_F(BackEnd, GoesByHeldWordsWhenAsked)
{
    const Frames frames = write_frames({.metadata = {.dialnorm = {7}, .dynrng = {{{0x40}}}}}, 1);
    output.controls().uses_held_drc = true;
    output.bed->held.program[0].dialnorm = 25;
    // This is the dynrng byte 0xE0 as a signed number, times 128: a gain of 0.5. With 0.5 from the
    // held dialnorm it makes 0.25, whereas the words in the stream would cut by dialnorm 7 and
    // boost by 4.
    for (auto& words : output.bed->held.words) words[0].dynrng = -0x20 * 128;
    output.play(frames);
    EXPECT_LT(error_db(left, scaled(ideal_decode(frames)[0], 0.25)), -70);
}

TEST_F(BackEnd, TakesTheFullCutWhenAttenuationIsForced)
{
    const Frames frames = write_frames({.metadata = {.dynrng = {{{0xC0}}}}}, 1);
    // By itself this would drop the cut and leave a gain of 1. The forced attenuation overrides
    // it, and the full 0.25 of the word 0xC0 applies.
    output.controls().drc.cut_scale = 0;
    output.bed->forces_attenuation = true;
    output.play(frames);
    EXPECT_LT(error_db(left, scaled(ideal_decode(frames)[0], 0.25)), -70);
}

TEST_F(BackEnd, CanLeaveTheGainToTheCaller)
{
    StreamConfig config{.blocks = 3, .metadata = {.dialnorm = {25}}};
    config.metadata.dynrng[0][1] = 0x40;
    const Frames frames = write_frames(config, 1);
    // The PCM then keeps its level, and the gain is only noted in applied_drc for the caller to
    // use.
    output.controls().omits_drc_gain = true;
    output.play(frames);
    EXPECT_LT(error_db(left, ideal_decode(frames)[0]), -70);

    // The second frame of three blocks went to the records from 3 on.
    const double expected[]{0, 0, 0, 0.5, 2, 2};
    // Block 0 of a frame has only the dialnorm gain of 0.5. The word in block 1 makes it 0.5 * 4 =
    // 2, and block 2 has no word of its own and keeps that.
    for (int record = 0; record < omc::kMaxBlocks; ++record) {
        const DrcWord& word = output.bed->applied_drc[record];
        EXPECT_EQ(std::ldexp(word.gain_mantissa, word.gain_exponent), expected[record]);
    }
}

TEST_F(BackEnd, RepeatsTheLastGoodBlockAfterADamagedEnd)
{
    Frames frames = write_frames({.syntax = Syntax::ac3}, 2);
    // An AC-3 frame has a first CRC over its first five eighths, which hold blocks 0 and 1. Damage
    // near the end fails only the second CRC, so two blocks can still be decoded and four are
    // missing.
    frames[1].bytes[frames[1].bytes.size() - 20] ^= 1;
    output.play(frames);
    EXPECT_EQ(front.fed->decoded_blocks, 2);
    EXPECT_EQ(front.fed->missing_blocks, 4);

    // The reference repeats the spectrum of block 1 in blocks 2 to 5, so that the overlap between
    // the repeated blocks is that of a normal decode.
    std::fill(frames[1].decoded.begin() + 2, frames[1].decoded.end(), frames[1].decoded[1]);
    ASSERT_EQ(left.size(), 2 * kFrameLength);
    EXPECT_LT(error_db(left, ideal_decode(frames)[0]), -70);
}

TEST_F(BackEnd, ConcealsUpToTheLimitAndCountsAgainAfterAGoodFrame)
{
    const Frames good = write_frames({}, 1);
    output.controls().concealment_limit = 12;
    // Each play adds 4 frames, or 24 blocks, and the second to sixth of each set are still good,
    // so the losses start at blocks 6 and 30. Without a new count after the good frame, the second
    // round would be silent at once.
    for (const size_t first_lost : {6, 30}) {
        output.play({good[0], {}, {}, {}});
        EXPECT_GT(rms(blocks(left, first_lost)), 0.001);
        // Blocks 6 to 17 all repeat the same spectrum and so sound the same. Block 18 still holds
        // the overlap of the last repeat, and blocks 19 to 23 are silent.
        EXPECT_EQ(max_difference(blocks(left, first_lost, 11), blocks(left, first_lost + 1, 11)),
                  0);
        EXPECT_GT(rms(blocks(left, first_lost + 12)), 0.001);
        EXPECT_EQ(peak(blocks(left, first_lost + 13, 5)), 0);
    }
}

TEST_F(BackEnd, RestartsFromSilenceAfterAGap)
{
    const Frame frame = write_frames({}, 2)[1];
    const Signal fresh = ideal_decode({frame})[0];
    output.controls().conceals = false;
    output.play({frame, {}, frame});
    output.controls().is_enabled = false;
    output.play({frame});
    output.controls().is_enabled = true;
    output.play({frame});

    // Neither the lost frame, with concealment off, nor the one played while disabled adds PCM,
    // which leaves three frames. Those at blocks 6 and 12 must equal a decode from silence: an old
    // overlap would spoil their first block.
    ASSERT_EQ(left.size(), 3 * kFrameLength);
    EXPECT_LT(error_db(blocks(left, 6, 6), fresh), -70);
    EXPECT_LT(error_db(blocks(left, 12, 6), fresh), -70);
}

TEST_F(BackEnd, FadesOutOrMutesOnRequestAndFadesInAgain)
{
    const Frame frame = write_frames({}, 2)[1];
    for (const FadeRequest request : {kFadeOut, kFadeSilence}) {
        output.controls().fade = request;
        output.play({frame});
        // The request is used up by the frame it applies to. A later frame without a new request
        // fades in and sets the state back to kFadeNone.
        EXPECT_EQ(output.controls().fade, kFadeDone);
    }
    output.play({frame});
    EXPECT_EQ(output.controls().fade, kFadeNone);

    Signal faded_out = ideal_decode({frame})[0];
    Signal faded_in = faded_out;
    for (int i = 0; i < kBlockBins; ++i) {
        // The fade-out lies in the last block alone and follows the falling half of the transform
        // window. The fade-in lies in the first block and follows the square of the rising half.
        faded_out[5 * kBlockBins + i] *= static_cast<float>(transform_window(kBlockBins + i));
        faded_in[i] *= static_cast<float>(std::pow(transform_window(i), 2));
    }
    EXPECT_LT(error_db(blocks(left, 0, 6), faded_out), -70);
    EXPECT_EQ(peak(blocks(left, 6, 6)), 0);
    EXPECT_LT(error_db(blocks(left, 12, 6), faded_in), -70);
}

TEST_F(BackEnd, PlaysOutTheOverlapOfChannelsThatEnd)
{
    const Frame surround = write_frames({.acmod = 7, .lfe = true, .kbps = 448}, 1)[0];
    output.play({surround, write_frames({}, 1)[0]});

    Frame silence = surround;
    // Zero spectra in the second frame leave just the overlap of the first one in its first block.
    // That is the tail a channel still owes when the stereo frame no longer carries it, and it is
    // played under the square of the falling window.
    silence.decoded.assign(6, std::vector<Spectrum>(kSlotCount));
    const Channels tails = ideal_decode({surround, silence});
    for (const omc_chan_slot slot : {kSlotC, kSlotLs, kSlotRs, kSlotLfe}) {
        Signal expected = tails[slot];
        for (int i = 0; i < kBlockBins; ++i) {
            expected[kFrameLength + i] *=
                static_cast<float>(std::pow(transform_window(kBlockBins + i), 2));
        }
        EXPECT_LT(error_db(output.pcm[slot], expected), -70) << "slot " << slot;
    }
}

TEST(BackEndBandLimit, CutsAtTheLowerSampleRates)
{
    for (const auto& [rate, limit] : {std::pair{48000, 0}, {44100, 184}, {32000, 222}}) {
        // Block 2 of the left channel uses short transforms. Their two sets of coefficients are
        // interleaved, so the edge falls on a pair of bins.
        Frames frames = write_frames(
            {.kbps = 384, .sample_rate = rate, .tools = {.short_blocks = {0, 0, 1}}}, 1);
        CoreFrontEnd front;
        CoreOutput output(front);
        output.controls().limits_band = true;
        output.play(frames);
        for (int block = 0; limit > 0 && block < 6; ++block) {
            // At 44100 the bins from 184 on are zero and bin 183 is halved; in the short block 182
            // is halved too. At 48000 nothing is cut.
            Spectrum& spectrum = frames[0].decoded[block][0];
            std::fill(spectrum.begin() + limit, spectrum.end(), 0);
            spectrum[limit - 1] /= 2;
            if (block == 2) spectrum[limit - 2] /= 2;
        }
        EXPECT_LT(error_db(output.pcm[kSlotL], ideal_decode(frames)[0]), -70) << rate;
    }
}

TEST_F(BackEnd, PlaysAndConcealsTheSlotThatAHookFills)
{
    // A hook returns the slot it has filled, or kNoSlot for a channel it leaves alone. The stream
    // has one surround and the output two, so the right one gets its sound from here only.
    const ChannelHook copy_surround = [](int channel, int acmod, const PerSlot<float*>& values) {
        if (zep_omc_int_gbl_chantab[acmod][channel] != kSlotLs) return kNoSlot;
        std::copy_n(values[kSlotLs], kBlockBins, values[kSlotRs]);
        return kSlotRs;
    };
    const Frames frames = write_frames({.acmod = kAcmod3_1, .kbps = 384}, 1);
    output.bed->acmod = kAcmod3_2;
    output.play({frames[0], {}}, copy_surround);
    EXPECT_LT(error_db(output.pcm[kSlotLs], ideal_decode(frames)[3]), -70);
    // Block 11 belongs to the lost frame. The filled slot has to be concealed like a decoded one,
    // though no coded channel stands behind it.
    EXPECT_GT(rms(blocks(output.pcm[kSlotRs], 11)), 0.001);
    EXPECT_EQ(output.pcm[kSlotRs], output.pcm[kSlotLs]);
}

TEST_F(BackEnd, WritesAtAStrideAndSkipsSlotsWithoutADelayLine)
{
    const Frames frames = write_frames({}, 1);
    // The value 9 marks samples that nobody has written. The reference is 0 at the odd places, so
    // the slot without a delay line has to come out as silence and not keep the marks.
    Signal interleaved(2 * kFrameLength, 9);
    zep_omc_int_BED_initpcmptrs(*output.bed, {{{&interleaved[0], 2}, {}, {&interleaved[1], 2}}});
    output.bed->delay_lines[kSlotR] = nullptr;
    output.play(frames);

    const Signal played = ideal_decode(frames)[0];
    Signal expected(interleaved.size());
    for (size_t i = 0; i < kFrameLength; ++i) expected[2 * i] = played[i];
    EXPECT_LT(error_db(interleaved, expected), -70);
}

}  // namespace
}  // namespace test
