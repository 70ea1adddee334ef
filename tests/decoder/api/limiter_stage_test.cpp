/*
 * Pushes noise straight through the output limiter stage, or coded tones through a whole decoder,
 * and checks the samples against values worked out here. The direct tests keep one stage alive
 * over a run of modes, so that delayed samples and gain changes carry from slice to slice. The
 * decoder tests pick the mode through output controls and judge the decoded PCM.
 */
#include "decoder/api/output/limiter_stage.h"

#include <cmath>
#include <numbers>

#include "tests/decoder/api/decoder_rig.h"

namespace test {
namespace {

constexpr int kLength = 256;

// Runs one signal through both channels of a stage, a slice for each mode, and returns the second.
Signal through_stage(const Signal& input, const std::vector<int>& modes, bool is_planar)
{
    const GuardedMemory memory(omc::zep_omc_int_qvlim_query_memory(2, nullptr, nullptr, 32));
    omc::LimiterStage stage{omc::zep_omc_int_qvlim_init(2, 32, memory.data(), nullptr), {}};
    Signal block(2 * kLength);
    const omc::omc_chan_desc pcm{block.data(), 2, kLength, is_planar ? 1 : 2};
    Signal output;
    int previous = modes.front();
    for (const int mode : modes) {
        // The length of the output so far is also the start of this slice, so the input must hold
        // kLength samples for each mode. The first channel gets the negated signal, which has the
        // same peaks.
        for (int i = 0; i < kLength; ++i) pcm.at(0, i) = -(pcm.at(1, i) = input[output.size() + i]);
        // The exchange passes the mode of the slice before and stores this one. The first slice
        // gets its own mode twice, so nothing fades there.
        zep_omc_int_apply_output_limiter(stage, pcm, kLength, 48000, mode,
                                         std::exchange(previous, mode));
        for (int i = 0; i < kLength; ++i) output.push_back(pcm.at(1, i));
    }
    return output;
}

double window(int i)
{
    // A sine-squared ramp over 32 samples in steps of 1/32768: window(0) is 20/32768. Before
    // rounding, window(i) and window(31 - i) add up to 1.
    return std::round(32768 * std::pow(std::sin(std::numbers::pi * (i + 0.5) / 64), 2)) / 32768;
}

TEST(LimiterStage, DelaysBy32AndCrossfadesBetweenItsPaths)
{
    const Signal input = noise(8 * kLength, 0.2);
    const std::vector modes{2, 5, 5, 0, 1, 3, 6, 2};
    const std::vector gains{1.0, 2.8203125, 2.8203125, 1.0, 1.0, 1.0, 1.9921875, 1.0};
    Signal expected(input.size());
    // The fade follows input time and shows 32 samples later: input 256, the first in mode 5, is
    // scaled by 1 + 1.8203125 * window(0) and comes out at 288. The last 32 inputs stay in the
    // delay line.
    for (int i = 0; i + 32 < std::ssize(input); ++i) {
        const int slice = i / kLength;
        const double share = i % kLength < 32 ? window(i % kLength) : 1;
        const double gain = std::lerp(gains[std::max(slice - 1, 0)], gains[slice], share);
        expected[i + 32] = static_cast<float>(gain * input[i]);
    }
    for (const bool is_planar : {true, false}) {
        EXPECT_LT(max_difference(through_stage(input, modes, is_planar), expected), 1e-6);
    }
}

TEST(LimiterStage, HoldsPeaksAtFullScaleAndMode7ClipsWithoutDelay)
{
    const Signal input = noise(4 * kLength, 4);
    for (const int mode : {4, 5, 6}) {
        EXPECT_NEAR(peak(through_stage(input, {mode, mode, mode, mode}, false)), 0.99, 0.011);
    }
    Signal clipped = input;
    for (float& sample : clipped)
        sample = 3.984375f * std::clamp(sample, -0.251190186f, 0.251190186f);
    EXPECT_LT(max_difference(through_stage(input, {7, 7, 7, 7}, true), clipped), 1e-6);
}

// Only planar outputs pass over the channels that their layout lacks.
TEST(LimiterStage, PlanarAndInterleavedOutputsAgreeThroughChangesOfLayoutAndMode)
{
    StreamConfig core = kStream5_1;
    StreamConfig rear = dependent_stream(0x1A00, 6);
    core.blocks = rear.blocks = 1;
    core.kbps = rear.kbps = 3072;
    const Frames cores = tone_frames(core, 300);
    const Frames rears = tone_frames(rear, 300, 6);
    const auto decode = [&](uint32_t data_type, bool is_planar) {
        constexpr std::array kOutputModes{-1, 0, 1, 2, 2, 7, 21};
        Decoder decoder(with_outputs({8}));
        decoder.set_format(data_type, is_planar);
        // The fixed seed gives the planar and the interleaved run the same control changes;
        // otherwise their samples could not be compared.
        Random random(3);
        const auto now_and_then = [&](int id, int value) {
            if (random.between(0, 5) == 0) decoder.set_output(0, id, value);
        };
        for (size_t i = 0; i < cores.size(); ++i) {
            now_and_then(ZEPI_OMC_OUTCTL_OUTMODE_ID, kOutputModes[random.between(0, 6)]);
            now_and_then(ZEPI_OMC_OUTCTL_OUTLFEON_ID, random.between(0, 2) == 0);
            now_and_then(ZEPI_OMC_OUTCTL_DRCMODE_ID, random.between(0, 7));
            decoder.play(joined({cores[i], rears[i]}));
        }
        return decoder.pcm[0];
    };
    for (const uint32_t data_type : {TQS_DATA_INT16, TQS_DATA_FLOAT}) {
        EXPECT_TRUE(decode(data_type, true) == decode(data_type, false)) << data_type;
    }
}

TEST(LimiterStage, RunsOnEveryChannelOfAnOutput)
{
    const Bytes stream =
        interleaved({tone_frames(kStream5_1, 4), tone_frames(dependent_stream(0x1A00, 6), 4, 6)});
    Decoder decoder(with_outputs({8}));
    decoder.set_output(0, ZEPI_OMC_OUTCTL_DRCMODE_ID, 6);
    decoder.play_to_end(stream);
    // Tones 0 to 5 belong to the core and those from 6 on to the dependent stream. Tones 3 and 4
    // are missing because the dependent stream's channels take the place of the core's surrounds.
    // The gain is the one mode 6 has in the first test.
    EXPECT_EQ(tones_of(decoder.pcm[0], 1.9921875), (std::vector{0, 2, 1, 5, 6, 7, 8, 9}));
}

}  // namespace
}  // namespace test
