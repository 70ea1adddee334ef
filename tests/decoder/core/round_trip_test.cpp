// Written streams through the front end and a back end, against the writer's model of them.
#include <gtest/gtest.h>

#include <cmath>

#include "decoder/core/frame/result_codes.h"
#include "tests/support/measure.h"
#include "tests/support/stream/core_decoder.h"
#include "tests/support/stream/stock_streams.h"
#include "tests/support/stream/tool_cases.h"

namespace test {
namespace {

class RoundTrip : public testing::TestWithParam<ToolCase> {};

// The same frames go through two front ends: one decodes them fully, the other only steps over
// their blocks. Both must find the end of the audio at the bit that the writer noted.
TEST_P(RoundTrip, MatchesTheWrittenCoefficients)
{
    const StreamConfig& config = GetParam().config;
    const Channels source = programme_channels(config.channels(), 3 * 1536);
    const Frames frames = StreamWriter(config).write_all(source);

    CoreFrontEnd front;
    CoreFrontEnd skipping;
    CoreOutput output(front, config.acmod, config.lfe);
    for (const Frame& frame : frames) {
        front.run(frame.bytes);
        output.run();
        ASSERT_EQ(front.fed->decoded_blocks, config.blocks) << std::hex << front.fed->decode_result;
        EXPECT_EQ(front.fed->audfrm.aux_span.first, frame.audio_end_bit);
        EXPECT_EQ(front.fed->aux.auxdatal, 8 * config.auxiliary_data.size());

        // This context never runs a frame itself. It has to keep up through the whole stream from
        // what stepping over the blocks leaves in it.
        ASSERT_EQ(zep_omc_int_fed_pymquickaccess(config.blocks, front.frame, *skipping.fed),
                  omc::kOk);
        EXPECT_EQ(skipping.fed->audfrm.aux_span.first, frame.audio_end_bit);
    }

    const Channels expected = ideal_decode(frames);
    for (int channel = 0; channel < config.channels(); ++channel) {
        // The table leads from a channel's place in the stream to its output slot.
        const Signal& decoded = output.pcm[omc::zep_omc_int_gbl_chantab[config.acmod][channel]];
        ASSERT_EQ(decoded.size(), expected[channel].size());
        EXPECT_LT(error_db(decoded, expected[channel]), -70) << "channel " << channel;
        // The LFE comes after the full channels, so this is its index. It carries only the lowest
        // bins and would not resemble a wideband source.
        if (channel == config.full_channels()) continue;
        // The model comes from the writer, so hold it to the source too.
        EXPECT_GT(correlation(after(decoded, kBlockLength), source[channel]), 0.9)
            << "channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, RoundTrip, testing::ValuesIn(tool_cases()),
                         [](const auto& row) { return row.param.name; });

// Flat spectra that are the same in every block and channel.
Frames steady_frames(const StreamConfig& config, int count, double level)
{
    Spectrum spectrum{};
    Random random(7);
    // The seed is fixed, so two calls with the same layout get the same signs and can be compared
    // bin by bin.
    for (double& value : spectrum) value = random.between(0, 1) == 0 ? level : -level;
    const Spectra spectra(config.blocks, std::vector(config.channels(), spectrum));
    // One frame is written once and then repeated, so whatever changes from frame to frame in the
    // output is the decoder's doing.
    return Frames(count, StreamWriter(config).write(spectra));
}

TEST(Dither, IsIndependentInCoupledChannels)
{
    for (StreamConfig config : {ac3_config(2, 192), eac3_config(2, 192),
                                eac3_config(2, 192, {.aht = AdaptiveTransform{}})}) {
        config.tools.dither = true;
        config.tools.coupling = Coupling{.begin = 0};
        // At this offset the coupled bins have no mantissas to speak of, and what is heard is the
        // dither.
        config.tools.snr_offset = 0;
        CoreFrontEnd front;
        CoreOutput output(front);
        const Channels& pcm = output.play(steady_frames(config, 50, 0.001));
        EXPECT_GT(rms(pcm[omc::kSlotL]), 0.005);
        EXPECT_NEAR(rms(pcm[omc::kSlotR]) / rms(pcm[omc::kSlotL]), 1, 0.05);
        // Both channels take their bins from one coupling channel. If they also shared its noise,
        // they would correlate almost fully.
        EXPECT_LT(std::abs(correlation(pcm[omc::kSlotL], pcm[omc::kSlotR])), 0.1);
    }
}

double coefficient(const omc::fed_ctx& fed, int block, int bin)
{
    const omc::fed_chbuf& values = fed.chbufs[block][0];
    return std::ldexp(values.mantissas[bin], -values.exponents[bin]);
}

TEST(SpectralExtension, CopiesEveryBinAndNotchesTheSeam)
{
    constexpr int kBeginBin = 109;
    StreamConfig config = eac3_config(1, 256, {.extension = SpectralExtension{}});
    // Written before the attenuation is set, so this is the reference without a notch.
    const Frame plain = steady_frames(config, 1, 0.003)[0];
    config.tools.extension->spxattencod = 14;
    CoreFrontEnd front;
    CoreFrontEnd notched;
    front.run(plain.bytes);
    notched.run(steady_frames(config, 1, 0.003)[0].bytes);

    for (int bin = kBeginBin; bin < 229; ++bin) {
        // Tested as a ratio to the writer's model, bin by bin, so that one bin copied from a wrong
        // place shows at once through its sign.
        EXPECT_NEAR(coefficient(*front.fed, 5, bin) / plain.decoded[5][0][bin], 1, 1e-3) << bin;
    }
    int bin = kBeginBin - 3;
    // Code 14 halves the level at each step towards the seam: factors of 1/2, 1/4 and 1/8 at bins
    // 107, 108 and 109, then back up to bin 112, which is untouched.
    for (const double depth : {0.0, 6.02, 12.04, 18.06, 12.04, 6.02, 0.0}) {
        const double gain = coefficient(*notched.fed, 5, bin) / coefficient(*front.fed, 5, bin);
        EXPECT_NEAR(to_db(gain), -depth, 0.05) << bin;
        ++bin;
    }
}

TEST(SpectralExtension, BlendsInNoiseWithoutChangingTheLevel)
{
    // At a level of 1/256, multiplying the result by 256 makes the expected level 0 dB.
    StreamConfig config = eac3_config(1, 256, {.extension = SpectralExtension{.spxblnd = 8}});
    const Frames frames = steady_frames(config, 20, 1.0 / 256);
    CoreFrontEnd front;
    Signal extension;
    Signal copied;
    for (const Frame& frame : frames) {
        front.run(frame.bytes);
        for (int block = 0; block < kMaxBlocks; ++block) {
            for (int bin = 109; bin < 229; ++bin) {
                extension.push_back(static_cast<float>(coefficient(*front.fed, block, bin)));
                copied.push_back(static_cast<float>(frame.decoded[block][0][bin]));
            }
        }
    }
    // The noise share rises from about 1/4 to 0.7 along the extension.
    EXPECT_NEAR(to_db(rms(extension) * 256), 0, 0.3);
    // The model holds only the copied part, already lowered to make room for the noise, so the
    // fitted gain is 1.
    EXPECT_NEAR(match(extension, copied, 0).gain, 1, 0.05);
    // What is left is the noise. With a mean share of about 0.475 its power is 0.475 / 0.525 of
    // the copied part, or -0.4 dB.
    EXPECT_NEAR(error_db(extension, copied), 0, 1);
}

TEST(SkipFields, CanBeFilledInAFinishedFrame)
{
    for (const StreamConfig& config :
         {with_metadata(ac3_config(2, 192)), with_metadata(eac3_config(2, 192))}) {
        Frame frame = steady_frames(config, 1, 0.01)[0];
        // The writer noted where the skip field of block 2 begins, so its content can be replaced
        // without writing the frame again.
        patch(frame.bytes, frame.skip_field_bit[2], Bytes{0xC3});
        CoreFrontEnd front;
        front.run(frame.bytes);
        // The changed frame must still pass its checksums, or blocks would be missing here.
        ASSERT_EQ(front.fed->decoded_blocks, kMaxBlocks);
        omc::fed_blk& block = front.fed->blocks[2];
        EXPECT_EQ(block.skipl, 1);
        EXPECT_EQ(block.skip_cursor.read(8), 0xC3);
    }
}

TEST(StockStreams, FillTheirBitRateAndDecodeToTheProgramme)
{
    const std::pair<const char*, size_t> kinds[]{
        {"ac3-5.1", 448}, {"eac3-2.0", 192}, {"eac3-5.1", 640}, {"eac3-7.1", 1024}};
    for (const auto& [kind, kbps] : kinds) {
        SCOPED_TRACE(kind);
        const Bytes stream = stock_stream(kind, 0.096);
        // 0.096 s is three frames of 1536 samples at 48 kHz, and kbps * 1000 / 8 * 0.096 = kbps *
        // 12 bytes: 5376 for 448 kbps.
        EXPECT_EQ(stream.size(), kbps * 12);
        CoreFrontEnd front;
        CoreOutput output(front);
        for (const Bytes& frame : split_into_frames(stream)) {
            front.run(frame);
            ASSERT_EQ(front.fed->decode_result, omc::kOk);
            // At least 95 % of each frame has to be audio, so the rate is not reached by padding.
            EXPECT_GT(front.fed->audfrm.aux_span.first, 8 * frame.size() * 95 / 100);
            // Dependent frames go through the front end as well, but only independent ones are
            // played; otherwise the output would be longer than the programme.
            if (front.frame.bsi.strmtyp == omc::kIndependentStream) output.run();
        }
        EXPECT_LT(error_db(after(output.pcm[omc::kSlotL], kBlockLength), programme(4608, 0)), -20);
    }
}

}  // namespace
}  // namespace test
