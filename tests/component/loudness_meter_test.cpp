// The component's meter of what comes out, against an outside BS.1770 meter.
#include "component/loudness_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/loudness/loudness.h"
#include "tests/support/signals.h"

namespace {

using namespace test;

// Takes the sample count from the first channel, so the other channels must be at least as long.
// Frame i of a stereo pair lands at 2i and 2i + 1.
std::vector<int16_t> interleaved(const Channels& channels)
{
    std::vector<int16_t> pcm;
    for (size_t i = 0; i < channels[0].size(); ++i) {
        for (const Signal& channel : channels) {
            // Full scale, 1.0, becomes 32767 and 0.1 becomes 3277; a sample beyond that range
            // would not fit in 16 bits.
            pcm.push_back(static_cast<int16_t>(std::lround(channel[i] * 32767)));
        }
    }
    return pcm;
}

// Every window of the meter, fed in slices as the component has them.
std::vector<double> windows(const Channels& channels, int rate)
{
    constexpr int kSlice = 1536;
    korva::LoudnessMeter meter;
    meter.start(rate);
    const std::vector<int16_t> pcm = interleaved(channels);
    const int frames = static_cast<int>(channels[0].size());
    std::vector<double> found;
    for (int done = 0; done < frames; done += kSlice) {
        // The offset counts two samples a frame, so this works for stereo only, while the length
        // passed is in frames. The last slice is usually short: 48000 frames make 31 whole slices
        // and one of 384.
        meter.add(pcm.data() + done * 2, std::min(kSlice, frames - done),
                  [&](double lufs) { found.push_back(lufs); });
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
    for (const int rate : {48000, 44100, 32000}) {
        const auto length = static_cast<size_t>(rate);
        for (const Case& row : cases) {
            // Only noise uses the seed; different seeds keep left and right from being the same
            // signal scaled.
            const auto make = [&](double amplitude, uint64_t seed) {
                return row.hertz > 0 ? tone(length, row.hertz, amplitude, rate)
                                     : scaled(noise(length, 1, seed), amplitude);
            };
            const Channels sound = {make(row.left, 1), make(row.right, 2)};
            // One second of sound, whatever the rate, has room for seven windows, ending at 400,
            // 500 and so on to 1000 ms.
            const std::vector<double> found = windows(sound, rate);
            // A window every 100 ms from 400 ms on (at 44.1 kHz a little less often); the last is
            // steady.
            ASSERT_GE(found.size(), 6u) << row.name << " at " << rate;
            // The outside meter integrates the whole second, which can be compared with a single
            // window only because the sound is steady.
            EXPECT_NEAR(found.back(), integrated_loudness(sound, rate), 0.05)
                << row.name << " at " << rate;
        }
    }
}

TEST(LoudnessMeter, SilenceIsBelowEveryGate)
{
    const std::vector<double> found = windows({Signal(48000), Signal(48000)}, 48000);
    // Without a window the loop below would check nothing and pass.
    ASSERT_FALSE(found.empty());
    for (const double lufs : found) EXPECT_EQ(lufs, korva::LoudnessMeter::kSilence);
}

}  // namespace
