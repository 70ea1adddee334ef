/*
 * Exercises the limiter functions on memory that the wrapper class below owns, with signals whose
 * correct result can be computed separately. A run processes a signal in place, block after block,
 * and the limiter's delay line and gain persist between runs, so several tests prime it with one
 * run and look at the next. The last tests read coefficients and gain state directly.
 */
#include "decoder/api/limiter/limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/support/guarded_memory.h"
#include "tests/support/measure.h"
#include "tests/support/signals.h"

namespace omc {
namespace {

using test::Channels;
using test::Signal;

constexpr float kUnity = zep_omc_int_QVLIM_ONE_OVER_256_S;

// Owns the memory of one limiter and sets it up ready to run. memory_ must stay declared before
// state: members are initialized in order of declaration, and state refers into that memory. The
// constructor dereferences the result of init, so channels and window must be values that init
// accepts.
class Limiter {
public:
    explicit Limiter(uint32_t channels, uint32_t window = 32, float peak = 0.25f, float gain = 1)
        : memory_(zep_omc_int_qvlim_query_memory(channels, nullptr, nullptr, window), 0xFF, 1),
          state(*zep_omc_int_qvlim_init(channels, window, memory_.data(), nullptr))
    {
        EXPECT_EQ(zep_omc_int_qvlim_set_sample_rate(state, window == 256 ? 96000 : 48000), 0);
        EXPECT_EQ(zep_omc_int_qvlim_set_num_channels(state, channels), 0);
        zep_omc_int_qvlim_set_peak(state, peak);
        // Equal old and new boosts mean that there is no fade at the start.
        zep_omc_int_qvlim_set_boost(state, gain * kUnity, gain * kUnity);
        zep_omc_int_qvlim_set_enable(state, true);
    }

    // In place, in calls of `block` samples.
    Channels run(Channels pcm, size_t block = 0)
    {
        // Zero stands for one call over the whole signal. Otherwise the length must be a multiple
        // of block, since each call handles a full block.
        if (block == 0) block = pcm[0].size();
        EXPECT_EQ(zep_omc_int_qvlim_set_block_size(state, static_cast<uint32_t>(block)), 0);
        for (size_t at = 0; at < pcm[0].size(); at += block) {
            std::vector<float*> pointers;
            for (Signal& channel : pcm) pointers.push_back(&channel[at]);
            zep_omc_int_qvlim_process(state, pointers.data(), pointers.data(), 1, 1);
        }
        return pcm;
    }

private:
    test::GuardedMemory memory_;

public:
    qvlim_ctx& state;
};

// Loud and quiet stretches in turn, so that the gain attacks, holds and recovers.
Signal bursts(size_t length, uint64_t seed)
{
    Signal signal = test::noise(length, 4, seed);
    // Samples 1000 to 1999 of every 3000 keep their level, and the rest drop to 0.03 of it, which
    // is well under the threshold of 0.25.
    for (size_t i = 0; i < length; ++i) signal[i] *= i / 1000 % 3 == 1 ? 1.0f : 0.03f;
    return signal;
}

TEST(Limiter, DelaysQuietSignalsAndHoldsLoudOnesAtTheThreshold)
{
    for (const uint32_t window : {32, 40, 64, 128, 256}) {
        SCOPED_TRACE(window);
        const Signal quiet = test::noise(7680, 0.24);
        Limiter passing(1, window);
        EXPECT_EQ(zep_omc_int_qvlim_get_latency(passing.state), window);
        const Signal passed = passing.run({quiet})[0];
        EXPECT_EQ(test::peak({passed.data(), window}), 0);
        EXPECT_LT(test::max_difference(test::after(passed, window), quiet),
                  window == 256 ? 4e-5 : 1e-6);

        for (const Signal& limited :
             Limiter(2, window, 0.25f, 3).run({bursts(7680, 1), bursts(7680, 2)})) {
            // The boost acts after the threshold, so the ceiling is 0.25 * 3 = 0.75. The lower
            // bound shows that the limiter does not simply turn everything down.
            EXPECT_LE(test::peak(limited), 0.75 * (1 + 1e-5));
            EXPECT_GT(test::peak(limited), 0.7);
        }
    }
}

// A small constant in the second channel shows the common gain.
TEST(Limiter, GainFallsBeforeAPeakHoldsAndRecovers)
{
    constexpr float kProbe = 1.0f / 64;
    constexpr size_t kLength = 96000;
    // The impulse at 330 lies in block 10 and comes out at 362. The gain falls during output
    // samples 320 to 351, one block ahead of the peak, and holds at 0.25 for three more blocks, up
    // to 447.
    const Channels out = Limiter(2).run({test::impulse(kLength, 330, 1), Signal(kLength, kProbe)});
    const auto gain = [&](size_t sample) { return out[1][sample] / kProbe; };

    EXPECT_NEAR(out[0][362], 0.25, 1e-6);
    EXPECT_NEAR(gain(319), 1, 1e-6);
    for (size_t i = 0; i < 32; ++i) {
        const double faded =
            std::pow(std::sin(std::numbers::pi * (static_cast<double>(i) + 0.5) / 64), 2);
        EXPECT_NEAR(gain(320 + i), 1 - 0.75 * faded, 3e-5);
    }
    for (size_t i = 352; i < 448; ++i) EXPECT_NEAR(gain(i), 0.25, 1e-6);

    // The same recovery in double precision, from the half-lives.
    const auto pole = [](double half_life_ms) { return std::exp2(-32 / 48.0 / half_life_ms); };
    double fast = 0.25;
    double ceiling = 1;
    for (size_t block = 10; block < 400; ++block) {
        // The gain is the product of two factors. The fast one recovers from block 14 on, while
        // the ceiling already moves in block 10: it sinks as long as the fast one is below -1.5 dB
        // and then climbs back to 1. It is updated after the check, so its new value counts from
        // the next block.
        if (block >= 14) {
            fast += (1 - pole(5)) * (1 - fast);
            ASSERT_NEAR(gain(32 * block + 31), ceiling * fast, 1e-3) << block;
        }
        ceiling += fast < test::from_db(-1.5)
                       ? (1 - pole(40)) * (test::from_db(1.5) * fast - 1) * ceiling
                       : (1 - pole(160)) * (1 - ceiling);
    }
    EXPECT_NEAR(gain(kLength - 1), 1, 1e-3);
}

TEST(Limiter, OutputDependsOnNeitherBlockSizeNorStride)
{
    const Channels in{bursts(3072, 1), bursts(3072, 2)};
    const Channels expected = Limiter(2).run(in);
    EXPECT_EQ(Limiter(2).run(in, 32), expected);

    Signal interleaved;
    // The middle slot holds 9, far over the threshold. If the channel with null pointers were
    // measured, the common gain would drop and the outputs would differ.
    for (size_t i = 0; i < 3072; ++i)
        interleaved.insert(interleaved.end(), {in[0][i], 9, in[1][i]});
    Signal out(2 * 3072);
    Limiter limiter(3);
    zep_omc_int_qvlim_set_block_size(limiter.state, 3072);
    const float* from[]{&interleaved[0], nullptr, &interleaved[2]};
    float* to[]{&out[0], nullptr, &out[1]};
    // Destinations come before sources, but the stride of the source, 3, comes before that of the
    // destination, 2.
    zep_omc_int_qvlim_process(limiter.state, to, from, 3, 2);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], expected[i % 2][i / 2]) << i;
}

TEST(Limiter, DetectsOnOtherChannelsAndFadesInANewBoost)
{
    Limiter limiter(1);
    const Signal loud(96, 0.5f);
    Signal signal(96, 0.1f);
    const float* detect = loud.data();
    float* samples = signal.data();
    zep_omc_int_qvlim_set_block_size(limiter.state, 96);
    zep_omc_int_qvlim_process_indirect(limiter.state, &samples, &detect, &samples, 1, 1, 1);
    // Alone, 0.1 would pass unchanged. The detection signal of 0.5 is twice the threshold, so the
    // gain settles at 0.5.
    EXPECT_NEAR(signal[95], 0.05, 1e-6);

    Limiter boosted(1);
    // Fills the delay line with 0.1, so that the next run starts with signal and not with 32
    // zeros.
    boosted.run({Signal(32, 0.1f)});
    zep_omc_int_qvlim_set_boost(boosted.state, kUnity, 2 * kUnity);
    const Signal out = boosted.run({Signal(64, 0.1f)})[0];
    EXPECT_NEAR(out[0], 0.1, 1e-4);
    // Samples 15 and 16 lie on either side of the middle of the fade, where the weights add up to
    // 1: 0.1 * (1 + w) + 0.1 * (2 - w) = 0.3.
    EXPECT_NEAR(out[15] + out[16], 0.3, 1e-6);
    EXPECT_NEAR(out[32], 0.2, 1e-6);
}

TEST(Limiter, SwitchesBetweenOffClippingAndLimiting)
{
    const Signal sine = test::tone(64, 1000, 1);
    Limiter limiter(1, 32, 0.25f, 3.984375f);
    limiter.run({sine});

    zep_omc_int_qvlim_set_hard_clip(limiter.state, true);
    EXPECT_EQ(zep_omc_int_qvlim_get_latency(limiter.state), 0u);
    const Signal clipped = limiter.run({sine})[0];
    for (size_t i = 0; i < sine.size(); ++i) {
        EXPECT_FLOAT_EQ(clipped[i], std::clamp(sine[i], -0.25f, 0.25f) * 3.984375f);
    }
    zep_omc_int_qvlim_set_hard_clip(limiter.state, false);
    // Leaving hard clipping starts with an empty delay line, hence 32 zeros. Enabling a limiter
    // that is already on keeps the line, so the next run returns the samples of this one.
    EXPECT_EQ(test::peak(limiter.run({Signal(32, 0.1f)})[0]), 0);
    zep_omc_int_qvlim_set_enable(limiter.state, true);
    EXPECT_GT(test::peak(limiter.run({Signal(32, 0.1f)})[0]), 0);

    zep_omc_int_qvlim_set_enable(limiter.state, false);
    EXPECT_EQ(limiter.run({sine})[0], sine);
    zep_omc_int_qvlim_set_enable(limiter.state, true);
    EXPECT_EQ(test::peak(limiter.run({Signal(32, 0.1f)})[0]), 0);

    zep_omc_int_qvlim_reset_state(limiter.state);
    // The reset clears signal history but keeps peak and boost, or the fresh limiter with the same
    // settings would not match.
    EXPECT_EQ(limiter.run({sine}), Limiter(1, 32, 0.25f, 3.984375f).run({sine}));
}

TEST(Limiter, ChoosesCoefficientsByRateAndRefusesBadSettings)
{
    const auto in_q15 = [](const qvlim_ctx& state) {
        auto values = std::bit_cast<std::array<float, 6>>(*state.coefs);
        for (float& value : values) value *= 32768;
        return values;
    };
    Limiter limiter(2);
    qvlim_ctx& state = limiter.state;
    // These are the half-lives of the recovery test in steps of 1/32768: 32392 for 40 ms, 32673
    // for 160 ms and 29875 for 5 ms. 376 and 95 are their complements to 32768, and 31288 fits 10
    // ms.
    EXPECT_EQ(in_q15(state), (std::array<float, 6>{32392, 376, 32673, 95, 29875, 31288}));
    limiter.run({bursts(1536, 1), bursts(1536, 2)});
    // Setting the rate already in use leaves the gain state alone; a new rate resets it.
    zep_omc_int_qvlim_set_sample_rate(state, 48000);
    EXPECT_LT(state.gain.ceiling_gain, 1);
    zep_omc_int_qvlim_set_sample_rate(state, 88200);
    EXPECT_EQ(state.gain.ceiling_gain, 1);
    EXPECT_EQ(in_q15(state), (std::array<float, 6>{32562, 206, 32716, 52, 31159, 31953}));
    EXPECT_EQ(zep_omc_int_ap_qvlim_coefs_64[1]->release, state.coefs->release);

    EXPECT_EQ(zep_omc_int_qvlim_set_sample_rate(state, 22050), -1);
    EXPECT_EQ(zep_omc_int_qvlim_set_sample_rate(Limiter(1, 128).state, 44100), -1);
    EXPECT_EQ(zep_omc_int_qvlim_set_sample_rate(Limiter(1, 256).state, 88200), -1);
    // 48 is no multiple of the window of 32, and 3 exceeds the two channels the memory was sized
    // for. The refused rates above leave the old rate in force.
    EXPECT_EQ(zep_omc_int_qvlim_set_block_size(state, 48), -1);
    EXPECT_EQ(zep_omc_int_qvlim_set_num_channels(state, 3), -1);
    EXPECT_EQ(zep_omc_int_qvlim_get_sample_rate(state), 88200);

    uint64_t header_bytes = 0;
    uint64_t delay_bytes = 0;
    zep_omc_int_qvlim_query_memory(8, &header_bytes, &delay_bytes, 40);
    const test::GuardedMemory header(header_bytes, 0xFF, 1);
    const test::GuardedMemory delay(delay_bytes, 0xFF, 1);
    EXPECT_EQ(zep_omc_int_qvlim_init(8, 48, header.data(), delay.data()), nullptr);
    EXPECT_NE(zep_omc_int_qvlim_init(8, 40, header.data(), delay.data()), nullptr);
}

TEST(Limiter, SmoothedGainHalvesItsDistanceInTenMilliseconds)
{
    Limiter limiter(1);
    qvlim_ctx& state = limiter.state;
    zep_omc_int_qvlim_init_smoothed_gain(state, zep_omc_int_qvlim_get_smoothed_gain_alpha(state));
    zep_omc_int_qvlim_set_target_gain(state, 3 * kUnity);
    // 15 blocks of 32 samples are 480 samples, or 10 ms at 48 kHz, which takes the gain halfway
    // from 1 to 3.
    for (int block = 0; block < 15; ++block) zep_omc_int_qvlim_update_smoothed_gain(state);
    EXPECT_NEAR(zep_omc_int_qvlim_get_smoothed_gain(state) / kUnity, 2, 1e-3);
    zep_omc_int_qvlim_reset_smoothed_gain(state);
    EXPECT_EQ(zep_omc_int_qvlim_get_smoothed_gain(state), kUnity);
}

}  // namespace
}  // namespace omc
