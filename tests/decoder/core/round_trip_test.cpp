// Written streams through the front end and a back end, against the writer's model of them.
#include <gtest/gtest.h>

#include <cmath>

#include "decoder/core/frame/result_codes.h"
#include "tests/support/measure.h"
#include "tests/support/stream/core_decoder.h"
#include "tests/support/stream/stock_streams.h"

namespace test {
namespace {

using enum ExponentStrategy;

struct Case {
    const char* name;
    StreamConfig config;
};

void PrintTo(const Case& row, std::ostream* out)
{
    *out << row.name;
}

StreamConfig ac3(int acmod, int kbps, CodingTools tools = {})
{
    return {.syntax = Syntax::ac3, .acmod = acmod, .lfe = acmod > 2, .kbps = kbps, .tools = tools};
}

StreamConfig eac3(int acmod, int kbps, CodingTools tools = {}, int blocks = kMaxBlocks)
{
    return {.acmod = acmod, .lfe = acmod > 2, .kbps = kbps, .blocks = blocks, .tools = tools};
}

StreamConfig at_rate(int sample_rate, StreamConfig config)
{
    config.sample_rate = sample_rate;
    return config;
}

// Everything optional that a header and a frame can carry without changing the audio.
StreamConfig with_metadata(StreamConfig config, StreamType type = StreamType::independent)
{
    config.type = type;
    config.chanmap = 0x1A00;
    config.metadata = {.compr = {0x20, 0x30},
                       .bsmod = 2,
                       .dsurmod = 1,
                       .downmix = DownmixLevels{},
                       .lfemixlevcod = 3,
                       .mixing = MixingData{40, 45, {1, {}, 3}, 4, {{{}, 5}}, 120},
                       .production = ProductionInfo{25, 1},
                       .addbsi = {1, 2, 3}};
    config.skip_fields = {Bytes(7, 0xFF), {}, Bytes(1, 0x55)};
    config.auxiliary_data = Bytes(9, 0xA5);
    return config;
}

std::vector<Case> cases()
{
    const PerBlock<ExponentStrategy> mixed_sets{d45, reuse, d15, reuse, d25, reuse};
    const PerBlock<BitSet> some_short{0, 0b01, 0b11111, 0b10, 0, 0b10101};
    const Coupling phase_coupling{.begin = 2, .end = 12, .phase_flags = true};
    const Coupling partial{.begin = 0,
                           .end = 9,
                           .channels = 0b11010,
                           .blocks = 0b110110,
                           .merged_subbands = 0b1001'1010,
                           .deltas = {{1, 3, 0}, {2, 2, 7}}};
    const CodingTools tuned{.allocation = {0, 3, 2, 1, 4},
                            .fgaincod = {6, 6, 4, 1, 4, 4},
                            .deltas = {{3, 9, 1}, {20, 15, 6}},
                            .snroffststr = 2};
    const SpectralExtension wrapping{.spxstrtf = 2, .spxbegf = 3, .spxattencod = 14};
    const SpectralExtension wide{.spxstrtf = 1,
                                 .spxbegf = 1,
                                 .spxendf = 5,
                                 .spxattencod = 3,
                                 .channels = 0b01101,
                                 .merged_subbands = 0b1'1101'1111'0000};
    return {
        {"ac3_dual_mono", ac3(0, 192)},
        {"ac3_mono", ac3(1, 96, {.chbwcod = 0})},
        {"ac3_stereo_44100", at_rate(44100, ac3(2, 192, {.chbwcod = 37, .exponents = {d45}}))},
        {"ac3_3_0_32000", at_rate(32000, ac3(3, 256))},
        {"ac3_2_1", ac3(4, 256, {.exponents = mixed_sets})},
        {"ac3_3_1_short_blocks", ac3(5, 384, {.short_blocks = some_short})},
        {"ac3_2_2_tuned_allocation", ac3(6, 384, tuned)},
        {"ac3_3_2", ac3(7, 448)},
        {"ac3_finest_mantissas", ac3(1, 640)},
        {"ac3_rematrixing", ac3(2, 192, {.rematrixed_bands = 0b1101})},
        {"ac3_coupled_stereo", ac3(2, 128, {.rematrixed_bands = kAll, .coupling = phase_coupling})},
        {"ac3_renewed_coordinates",
         ac3(2, 192, {.exponents = mixed_sets, .coupling = phase_coupling})},
        {"ac3_partial_coupling", ac3(7, 448, {.coupling = partial})},
        {"ac3_metadata", with_metadata(ac3(7, 448))},

        {"eac3_1_block", eac3(7, 1024, {.exponents = {d45}}, 1)},
        {"eac3_2_blocks", eac3(2, 256, {.rematrixed_bands = kAll, .coupling = phase_coupling}, 2)},
        {"eac3_3_blocks", eac3(5, 448, {.short_blocks = some_short}, 3)},
        {"eac3_6_blocks", eac3(7, 640, {.exponents = mixed_sets, .snroffststr = 1})},
        {"eac3_frame_exponents", eac3(7, 384, {.frmchexpstr = 22, .coupling = Coupling{}})},
        {"eac3_tuned_allocation", eac3(2, 192, tuned)},
        {"eac3_partial_coupling", eac3(7, 448, {.coupling = partial, .snroffststr = 2})},
        {"eac3_metadata", with_metadata(eac3(7, 448))},
        {"eac3_dual_mono_metadata", with_metadata(eac3(0, 256, {}, 3))},
        {"eac3_dependent", with_metadata(eac3(6, 384), StreamType::dependent)},
        {"eac3_converted", with_metadata(eac3(2, 192, {}, 3), StreamType::converted)},

        {"enhanced_coupling",
         eac3(7, 384,
              {.exponents = mixed_sets,
               .coupling = Coupling{.begin = 1, .channels = 0b10110, .enhanced = true}})},
        {"enhanced_coupling_stereo",
         eac3(2, 128,
              {.rematrixed_bands = kAll,
               .coupling = Coupling{.begin = 1, .enhanced = true, .merged_subbands = 0x35400}})},
        {"extension_mono", eac3(1, 64, {.extension = SpectralExtension{}})},
        {"extension_with_notches",
         eac3(2, 128, {.exponents = mixed_sets, .rematrixed_bands = kAll, .extension = wrapping})},
        {"extension_wide_bands", eac3(7, 384, {.extension = wide})},
        {"extension_over_coupling",
         eac3(7, 256,
              {.coupling = Coupling{.channels = 0b00111}, .extension = SpectralExtension{}})},
        {"extension_over_enhanced_coupling", eac3(2, 96,
                                                  {.coupling = Coupling{.enhanced = true},
                                                   .extension = SpectralExtension{.spxbegf = 7}})},

        {"aht_without_gains", eac3(1, 192, {.aht = AdaptiveTransform{0}})},
        {"aht_gain_2", eac3(2, 256, {.rematrixed_bands = kAll, .aht = AdaptiveTransform{1}})},
        {"aht_gain_4", eac3(1, 448, {.aht = AdaptiveTransform{2}})},
        {"aht_all_gains", eac3(7, 640, {.aht = AdaptiveTransform{3, 0b101101}})},
        {"aht_finest_mantissas", eac3(1, 640, {.aht = AdaptiveTransform{}})},
        {"aht_coupled_stereo",
         eac3(2, 96, {.coupling = phase_coupling, .aht = AdaptiveTransform{}})},
        {"aht_coupling_channel_only",
         eac3(7, 256, {.coupling = Coupling{}, .aht = AdaptiveTransform{3, 0}})},
        {"aht_beside_plain_coupling",
         eac3(2, 128, {.coupling = Coupling{}, .aht = AdaptiveTransform{3, kAll, false}})},
    };
}

class RoundTrip : public testing::TestWithParam<Case> {};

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

        ASSERT_EQ(zep_omc_int_fed_pymquickaccess(config.blocks, front.frame, *skipping.fed),
                  omc::kOk);
        EXPECT_EQ(skipping.fed->audfrm.aux_span.first, frame.audio_end_bit);
    }

    const Channels expected = ideal_decode(frames);
    for (int channel = 0; channel < config.channels(); ++channel) {
        const Signal& decoded = output.pcm[omc::zep_omc_int_gbl_chantab[config.acmod][channel]];
        ASSERT_EQ(decoded.size(), expected[channel].size());
        EXPECT_LT(error_db(decoded, expected[channel]), -70) << "channel " << channel;
        if (channel == config.full_channels()) continue;
        // The model comes from the writer, so hold it to the source too.
        EXPECT_GT(correlation(after(decoded, kBlockLength), source[channel]), 0.9)
            << "channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, RoundTrip, testing::ValuesIn(cases()),
                         [](const auto& row) { return row.param.name; });

// Flat spectra that are the same in every block and channel.
Frames steady_frames(const StreamConfig& config, int count, double level)
{
    Spectrum spectrum{};
    Random random(7);
    for (double& value : spectrum) value = random.between(0, 1) == 0 ? level : -level;
    const Spectra spectra(config.blocks, std::vector(config.channels(), spectrum));
    return Frames(count, StreamWriter(config).write(spectra));
}

TEST(Dither, IsIndependentInCoupledChannels)
{
    for (StreamConfig config :
         {ac3(2, 192), eac3(2, 192), eac3(2, 192, {.aht = AdaptiveTransform{}})}) {
        config.tools.dither = true;
        config.tools.coupling = Coupling{.begin = 0};
        config.tools.snr_offset = 0;
        CoreFrontEnd front;
        CoreOutput output(front);
        const Channels& pcm = output.play(steady_frames(config, 50, 0.001));
        EXPECT_GT(rms(pcm[omc::kSlotL]), 0.005);
        EXPECT_NEAR(rms(pcm[omc::kSlotR]) / rms(pcm[omc::kSlotL]), 1, 0.05);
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
    StreamConfig config = eac3(1, 256, {.extension = SpectralExtension{}});
    const Frame plain = steady_frames(config, 1, 0.003)[0];
    config.tools.extension->spxattencod = 14;
    CoreFrontEnd front;
    CoreFrontEnd notched;
    front.run(plain.bytes);
    notched.run(steady_frames(config, 1, 0.003)[0].bytes);

    for (int bin = kBeginBin; bin < 229; ++bin) {
        EXPECT_NEAR(coefficient(*front.fed, 5, bin) / plain.decoded[5][0][bin], 1, 1e-3) << bin;
    }
    int bin = kBeginBin - 3;
    for (const double depth : {0.0, 6.02, 12.04, 18.06, 12.04, 6.02, 0.0}) {
        const double gain = coefficient(*notched.fed, 5, bin) / coefficient(*front.fed, 5, bin);
        EXPECT_NEAR(to_db(gain), -depth, 0.05) << bin;
        ++bin;
    }
}

TEST(SpectralExtension, BlendsInNoiseWithoutChangingTheLevel)
{
    StreamConfig config = eac3(1, 256, {.extension = SpectralExtension{.spxblnd = 8}});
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
    EXPECT_NEAR(match(extension, copied, 0).gain, 1, 0.05);
    EXPECT_NEAR(error_db(extension, copied), 0, 1);
}

TEST(SkipFields, CanBeFilledInAFinishedFrame)
{
    for (const StreamConfig& config : {with_metadata(ac3(2, 192)), with_metadata(eac3(2, 192))}) {
        Frame frame = steady_frames(config, 1, 0.01)[0];
        patch(frame.bytes, frame.skip_field_bit[2], Bytes{0xC3});
        CoreFrontEnd front;
        front.run(frame.bytes);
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
        EXPECT_EQ(stream.size(), kbps * 12);
        CoreFrontEnd front;
        CoreOutput output(front);
        for (const Bytes& frame : split_into_frames(stream)) {
            front.run(frame);
            ASSERT_EQ(front.fed->decode_result, omc::kOk);
            EXPECT_GT(front.fed->audfrm.aux_span.first, 8 * frame.size() * 95 / 100);
            if (front.frame.bsi.strmtyp == omc::kIndependentStream) output.run();
        }
        EXPECT_LT(error_db(after(output.pcm[omc::kSlotL], kBlockLength), programme(4608, 0)), -20);
    }
}

}  // namespace
}  // namespace test
