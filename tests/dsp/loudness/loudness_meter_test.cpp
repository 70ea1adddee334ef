// The BS.1770 meter, against an outside one.
#include "dsp/loudness/loudness_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/loudness/loudness.h"
#include "tests/support/signals.h"

namespace {

using namespace test;

std::vector<int16_t> interleaved(const Channels& channels)
{
    std::vector<int16_t> pcm;
    for (size_t i = 0; i < channels[0].size(); ++i) {
        for (const Signal& channel : channels) {
            pcm.push_back(static_cast<int16_t>(std::lround(channel[i] * 32767)));
        }
    }
    return pcm;
}

namespace loudness = tqs::loudness;

// Every hop of the meter, fed in slices as the component has them, or of the lengths given in turn.
std::vector<loudness::Windows> windows(const Channels& channels, int rate,
                                       const std::vector<int>& slices = {1536})
{
    loudness::Meter meter;
    meter.start(rate);
    const std::vector<int16_t> pcm = interleaved(channels);
    const int frames = static_cast<int>(channels[0].size());
    std::vector<loudness::Windows> found;
    size_t next = 0;
    for (int done = 0; done < frames;) {
        const int slice = std::min(slices[next++ % slices.size()], frames - done);
        meter.add(pcm.data() + done * 2, slice,
                  [&](const loudness::Windows& hop) { found.push_back(hop); });
        done += slice;
    }
    return found;
}

TEST(LoudnessMeter, MeasuresSteadySoundAsTheStandardDoes)
{
    if (!loudness_meter_available()) GTEST_SKIP() << "no outside meter in this build";
    struct Case {
        const char* name;
        double hertz;  // 0 for noise
        double left;   // amplitude
        double right;
    };
    const std::vector<Case> cases = {
        {"1 kHz in both", 1000, 0.1, 0.1}, {"1 kHz on the left", 1000, 0.5, 0},
        {"60 Hz", 60, 0.3, 0.3},           {"20 Hz", 20, 0.5, 0.5},
        {"10 kHz", 10000, 0.05, 0.2},      {"noise", 0, 0.3, 0.1},
    };
    for (const int rate : {48000, 44100, 32000, 8000, 192000}) {
        const auto length = static_cast<size_t>(rate);
        for (const Case& row : cases) {
            const auto make = [&](double amplitude, uint64_t seed) {
                return row.hertz > 0 ? tone(length, row.hertz, amplitude, rate)
                                     : scaled(noise(length, 1, seed), amplitude);
            };
            const Channels sound = {make(row.left, 1), make(row.right, 2)};
            const std::vector<loudness::Windows> found = windows(sound, rate);
            // A hop every 100 ms from 400 ms on; the last windows are steady.
            ASSERT_EQ(found.size(), 7u) << row.name << " at " << rate;
            const double lufs = integrated_loudness(sound, rate);
            EXPECT_NEAR(found.back().momentary, lufs, 0.05) << row.name << " at " << rate;
            EXPECT_NEAR(found.back().short_term, lufs, 0.05) << row.name << " at " << rate;
            // Noise varies more over one hop than over the window.
            EXPECT_NEAR(found.back().last_hop, lufs, row.hertz > 0 ? 0.05 : 0.25)
                << row.name << " at " << rate;
        }
    }
}

// Noise that steps up by 12 dB and down by 20, against the outside meter's short-term loudness
// at the end of the same hops.
TEST(LoudnessMeter, FollowsTheShortTermLoudnessThroughSteps)
{
    if (!loudness_meter_available()) GTEST_SKIP() << "no outside meter in this build";
    constexpr int kRate = 48000;
    Channels sound = {noise(6 * kRate, 0.05, 3), noise(6 * kRate, 0.05, 4)};
    for (Signal& channel : sound) {
        for (size_t i = 2 * kRate; i < channel.size(); ++i) channel[i] *= i < 4 * kRate ? 4 : 0.4f;
    }
    const std::vector<loudness::Windows> found = windows(sound, kRate);
    const std::vector<double> outside = short_term_loudness(sound, kRate);
    // The outside meter reports from the first hop on, this one from the fourth.
    ASSERT_EQ(found.size() + 3, outside.size());
    for (size_t hop = 0; hop < found.size(); ++hop) {
        if (hop + 4 < static_cast<size_t>(loudness::kShortTermHops)) continue;
        EXPECT_NEAR(found[hop].short_term, outside[hop + 3], 0.05) << hop;
    }
    // The last hop holds only its own 100 ms: the first after the step up is 12 dB louder, while
    // the momentary window holds three quieter hops beside it.
    constexpr size_t kFirstLoud = 2 * loudness::kHopsPerSecond - loudness::kMomentaryHops + 1;
    EXPECT_NEAR(found[kFirstLoud].last_hop - found[kFirstLoud - 1].last_hop, 12, 0.5);
    EXPECT_LT(found[kFirstLoud].momentary - found[kFirstLoud - 1].momentary, 8);
}

// The filters carry their state from one call to the next, whatever a call's length: odd ones,
// single frames and slices longer than the meter works through at once.
TEST(LoudnessMeter, MeasuresTheSameHowEverTheFramesAreSliced)
{
    constexpr int kRate = 44100;
    const Channels sound = {noise(4 * kRate, 0.3, 5), tone(4 * kRate, 60, 0.4, kRate)};
    const std::vector<loudness::Windows> whole = windows(sound, kRate);
    const std::vector<loudness::Windows> sliced = windows(sound, kRate, {1, 7, 1023, 2, 4097, 3});
    ASSERT_EQ(sliced.size(), whole.size());
    for (size_t hop = 0; hop < whole.size(); ++hop) {
        EXPECT_NEAR(sliced[hop].momentary, whole[hop].momentary, 1e-9) << hop;
        EXPECT_NEAR(sliced[hop].short_term, whole[hop].short_term, 1e-9) << hop;
        EXPECT_NEAR(sliced[hop].last_hop, whole[hop].last_hop, 1e-9) << hop;
    }
}

// Between hops: the frames heard of the hop under way, here half a hop of a tone 12 dB above the
// one before it.
TEST(LoudnessMeter, MeasuresTheHopSoFar)
{
    constexpr int kRate = 48000;
    constexpr int kHalfHop = kRate / loudness::kHopsPerSecond / 2;
    Signal sound = tone(kRate + kHalfHop, 1000, 0.1, kRate);
    for (size_t i = kRate; i < sound.size(); ++i) sound[i] *= 4;
    const std::vector<int16_t> pcm = interleaved({sound, sound});
    loudness::Meter meter;
    meter.start(kRate);
    double steady = 0;
    meter.add(pcm.data(), kRate, [&](const loudness::Windows& hop) { steady = hop.last_hop; });
    EXPECT_EQ(meter.hop_so_far().share, 0);
    EXPECT_EQ(meter.hop_so_far().loudness, loudness::kSilence);
    meter.add(pcm.data() + 2 * kRate, kHalfHop, [](const loudness::Windows&) { FAIL(); });
    EXPECT_DOUBLE_EQ(meter.hop_so_far().share, 0.5);
    EXPECT_NEAR(meter.hop_so_far().loudness, steady + 20 * std::log10(4.0), 0.1);
}

TEST(LoudnessMeter, SilenceIsBelowEveryGate)
{
    const std::vector<loudness::Windows> found = windows({Signal(48000), Signal(48000)}, 48000);
    ASSERT_FALSE(found.empty());
    for (const loudness::Windows& hop : found) {
        EXPECT_EQ(hop.momentary, loudness::kSilence);
        EXPECT_EQ(hop.short_term, loudness::kSilence);
        EXPECT_EQ(hop.last_hop, loudness::kSilence);
    }
}

}  // namespace
