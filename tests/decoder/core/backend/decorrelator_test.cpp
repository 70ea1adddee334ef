// What the decorrelator does to the coupling region of decoded streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "decoder/core/backend/decorrelator/curves.h"
#include "tests/support/measure.h"
#include "tests/support/stream/core_decoder.h"

namespace test {
namespace {

using namespace omc;

// 20 frames are 120 blocks. The first 24 of them are left out of the measurements, while the
// decorrelator settles.
constexpr size_t kLength = 20 * 1536;
constexpr size_t kSettledBlock = 24;
// Those of the default Coupling.
constexpr BinRange kCoupledBins{73, 253};
// Stops a little below the first coupled bin, so that the region the decorrelator changes hardly
// leaks into this one.
constexpr BinRange kLowBins{0, 70};

// The coefficients of a range of bins, block after block.
Signal band_of(const Signal& pcm, BinRange bins)
{
    ForwardMdct transform;
    Signal values;
    for (size_t block = 0; block < pcm.size() / kBlockBins; ++block) {
        TimeBlock samples{};
        std::copy_n(&pcm[block * kBlockBins], kBlockBins, samples.begin());
        const Spectrum spectrum = transform.next(samples, false);
        // Skipped only after the transform has taken the block, because each spectrum also needs
        // the samples of the block before.
        if (block < kSettledBlock) continue;
        values.insert(values.end(), &spectrum[bins.start], &spectrum[bins.end]);
    }
    return values;
}

// Noise in which any two channels have `common` of their power in common.
Frames coupled_noise(StreamConfig config, double common)
{
    Channels pcm;
    // The shared noise uses one seed for all channels and the rest a seed for each. The powers add
    // up to the same 0.2 squared for any `common`, so the level stays put while the correlation
    // between channels equals `common`.
    for (int channel = 0; channel < config.channels(); ++channel) {
        pcm.push_back(mixed(noise(kLength, 0.2 * std::sqrt(common), 99),
                            noise(kLength, 0.2 * std::sqrt(1 - common), 1 + channel)));
    }
    if (!config.tools.coupling) config.tools.coupling = Coupling{};
    return StreamWriter(config).write_all(pcm);
}

void switch_on(CoreOutput& output)
{
    // Both switches are needed: the mode in the output's controls and the flag in the bed's
    // decorrelator.
    output.controls().decorrelator_mode = 1;
    output.bed->decorrelator->is_enabled = true;
}

Channels decode(const Frames& frames, bool decorrelates, bool omits_drc_gain = false)
{
    CoreFrontEnd front;
    CoreOutput output(front);
    output.controls().omits_drc_gain = omits_drc_gain;
    if (decorrelates) switch_on(output);
    return output.play(frames);
}

double coupled_correlation(const Channels& pcm)
{
    return correlation(band_of(pcm[kSlotL], kCoupledBins), band_of(pcm[kSlotR], kCoupledBins));
}

TEST(Decorrelator, RestoresWidthAsFarAsTheLowBandsHaveIt)
{
    // Two channels that each correlate c with their sum end up correlating 2 c^2 - 1. The target
    // c starts from that of the reference bands and falls by 2 % a sub-band.
    const struct {
        double common;
        // With 0.5 in common, a channel correlates sqrt(0.75) = 0.87 with the sum. The fall over
        // the sub-bands lowers this to about 0.74 on average, and 2 * 0.74^2 - 1 is 0.1.
        double correlation;
    } rows[]{{0, -0.27}, {0.5, 0.1}, {1, 0.47}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.common);
        const Frames frames = coupled_noise({.kbps = 256}, row.common);
        const Channels plain = decode(frames, false);
        const Channels wide = decode(frames, true);
        // Coupled channels share one set of coefficients and differ only in level, so without the
        // decorrelator they are almost the same signal.
        EXPECT_GT(coupled_correlation(plain), 0.98);
        EXPECT_NEAR(coupled_correlation(wide), row.correlation, 0.15);
        for (const omc_chan_slot slot : {kSlotL, kSlotR}) {
            const double level = rms(band_of(wide[slot], kCoupledBins));
            // Mixing in the diffuse part may change the width but not the power of the coupled
            // bins, and the bins below them must stay as they were.
            EXPECT_NEAR(to_db(level / rms(band_of(plain[slot], kCoupledBins))), 0, 0.5);
            EXPECT_LT(error_db(band_of(wide[slot], kLowBins), band_of(plain[slot], kLowBins)), -60);
        }
    }
}

TEST(Decorrelator, LeavesTheCentreAndUncoupledChannelsAloneAlsoWithoutDrcGain)
{
    // The mask couples the first four channels and leaves out Rs. Of the slots that must not
    // change, C is thus coupled but exempt, and Rs and the LFE are not coupled at all. The
    // dialnorm of 25 gives a gain other than 1, so leaving the gain out makes a difference.
    const Frames frames = coupled_noise({.acmod = 7,
                                         .lfe = true,
                                         .kbps = 448,
                                         .metadata = {.dialnorm = {25}},
                                         .tools = {.coupling = Coupling{.channels = 0b01111}}},
                                        0);
    for (const bool omits_drc_gain : {false, true}) {
        const Channels plain = decode(frames, false, omits_drc_gain);
        const Channels wide = decode(frames, true, omits_drc_gain);
        for (const omc_chan_slot slot : {kSlotC, kSlotRs, kSlotLfe})
            EXPECT_EQ(wide[slot], plain[slot]);
        // Shows that the decorrelator was at work, without which the equalities above would prove
        // nothing.
        EXPECT_GT(error_db(wide[kSlotLs], plain[kSlotLs]), -6);
    }
}

// The same channels in both substreams must not get the same diffuse part.
TEST(Decorrelator, GivesADependentSubstreamAnotherFilter)
{
    const auto diffuse_part = [](test::StreamType type) {
        const Frames frames = coupled_noise({.kbps = 256, .type = type}, 0);
        const Channels wide = decode(frames, true);
        EXPECT_LT(coupled_correlation(wide), 0);
        // The diffuse part enters left and right with opposite signs, so the difference cancels
        // what they share and keeps that part. Both types get the same noise: with the same filter
        // the two results would correlate near 1.
        return band_of(mixed(wide[kSlotL], scaled(wide[kSlotR], -1)), kCoupledBins);
    };
    const double similarity = correlation(diffuse_part(test::StreamType::independent),
                                          diffuse_part(test::StreamType::dependent));
    EXPECT_LT(std::abs(similarity), 0.5);
}

TEST(Decorrelator, HoldsBackAroundTransients)
{
    // Block 62 is the third block of frame 10, so the level jumps by a factor of 30 inside a frame
    // and not at its edge.
    constexpr size_t kOnsetBlock = 62;
    Channels pcm{noise(kLength, 0.01, 1), noise(kLength, 0.01, 2)};
    for (Signal& signal : pcm) {
        for (size_t i = kOnsetBlock * kBlockBins; i < kLength; ++i) signal[i] *= 30;
    }
    StreamWriter writer({.kbps = 448, .tools = {.frmchexpstr = 31, .coupling = Coupling{}}});
    const Frames frames = writer.write_all(pcm);
    const Signal plain = decode(frames, false)[kSlotL];
    const Signal wide = decode(frames, true)[kSlotL];
    const auto change_in = [&](size_t block) {
        return error_db(after(wide, block * kBlockBins).first(kBlockBins),
                        after(plain, block * kBlockBins));
    };
    // An error above -8 dB means that the decorrelator changes the sound, and one below -60 dB
    // that it holds back. It must stop right after the onset and be back 20 blocks later.
    EXPECT_GT(change_in(kOnsetBlock - 2), -8);
    EXPECT_LT(change_in(kOnsetBlock + 1), -60);
    EXPECT_GT(change_in(kOnsetBlock + 20), -8);

    // With short transforms in every block the decorrelator must not touch anything, so the
    // outputs are equal to the last bit.
    writer.config.tools.short_blocks.fill(kAll);
    const Frames switched = writer.write_all(pcm);
    EXPECT_EQ(decode(switched, true)[kSlotL], decode(switched, false)[kSlotL]);
}

TEST(Decorrelator, ForgetsItsAudioWhenItSitsOutAFrame)
{
    const Frames loud = coupled_noise({.kbps = 256}, 0);
    const Frames quiet = StreamWriter({.tools = {.coupling = Coupling{}}})
                             .write_all({noise(1536, 1e-4, 1), noise(1536, 1e-4, 2)});
    CoreFrontEnd front;
    CoreOutput output(front);
    for (const Frames* frames : {&loud, &quiet, &quiet}) {
        switch_on(output);
        // The PCM is exactly kLength long only after the loud stream. So the decorrelator runs for
        // that one, sits out the first quiet frame and runs again for the second.
        output.bed->decorrelator->is_enabled = output.pcm[0].size() != kLength;
        output.play(*frames);
    }
    // The quiet noise is at 1e-4 and the loud at 0.2, so any loud audio left in the filters would
    // stand out in the last frame.
    EXPECT_LT(peak(after(output.pcm[kSlotL], kLength + 1536)), 1e-3);
    EXPECT_LT(output.bed->decorrelator->channels[0].history.smoothed.coupling, 1e-8);
}

TEST(Decorrelator, CurvesPassThroughTheirPointsWithoutOvershoot)
{
    const auto& variance = zep_omc_int_mapped_variance;
    EXPECT_FLOAT_EQ(variance[48], 0.85447f);
    EXPECT_FLOAT_EQ(variance[128], 0.25f);
    EXPECT_FLOAT_EQ(variance[255], 0.22633f);
    // The two ranges share entry 48: the curve rises up to it and falls from there to the end. An
    // overshoot beside the peak or between the points would break the order.
    EXPECT_TRUE(std::is_sorted(variance.begin(), variance.begin() + 49));
    EXPECT_TRUE(std::is_sorted(variance.rbegin(), variance.rend() - 48));

    const auto& decision = zep_omc_int_dcrd_exp_table;
    EXPECT_FLOAT_EQ(decision[1024], 0.67648f);
    EXPECT_FLOAT_EQ(decision[2047], 1);
    // A curve that never falls and ends at 1 cannot exceed 1 anywhere on the way.
    EXPECT_TRUE(std::ranges::is_sorted(decision));
}

}  // namespace
}  // namespace test
