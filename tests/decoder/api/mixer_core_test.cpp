/*
 * Feeds programs of known samples to the mixer and reads gains off what comes out. Program owns
 * the samples and the descriptor that points at them, bitstream() and transport() build requests,
 * and mixed() runs one sample through a new mixer and returns the value of each slot. The panning,
 * level and second-program tests go through mixed(). The ramp test calls the mixer directly
 * because its state has to last over several calls, and the refusal test does so to look at the
 * mixer and the destination afterwards.
 */
#include "decoder/api/mixer/mixer_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "decoder/api/mixer/gain_ramp.h"
#include "tests/support/measure.h"
#include "tests/support/signals.h"

namespace omc {
namespace {

using Slots = PerMixSlot<float>;

// Channel modes for a buffer's mode field. A mono program carries its signal in the third slot, as
// the values beside kMono in panned() show.
constexpr uint32_t kMono = 1, kStereo = 2, kThreeFronts = 3, kFive = 7, kSeven = 21;
constexpr Slots kOnes{1, 1, 1, 1, 1, 1, 1, 1};

// A program whose channels are constants.
class Program {
public:
    // The descriptor points at samples_ and pointers_ of this very object, so a Program has to
    // stay where it was built and outlive each use of buffer. mixed() takes its programs by rvalue
    // reference, which moves nothing.
    Program(uint32_t mode, const Slots& values, size_t length = 1, bool interleaved = false)
        : samples_(kMixSlotCount * length)
    {
        const size_t stride = interleaved ? size_t{kMixSlotCount} : 1;
        buffer = {{kMixSlotCount, stride, TQS_DATA_NATIVE, pointers_.data()}, mode, true};
        for (size_t slot = 0; slot < kMixSlotCount; ++slot) {
            // With 8 slots and a length of 3, sample 1 of slot 2 lies at 2 * 3 + 1 = 7 when planar
            // and at 2 + 1 * 8 = 10 when interleaved.
            pointers_[slot] = &samples_[interleaved ? slot : slot * length];
            for (size_t i = 0; i < length; ++i) at(slot, i) = values[slot];
        }
    }

    // Takes the stride from buffer, so one accessor serves both layouts, and the constructor has
    // to fill buffer before its first call here.
    float& at(size_t slot, size_t i)
    {
        return static_cast<float*>(pointers_[slot])[i * buffer.pcm.stride];
    }
    // Slots that the mode does not use are returned too, so comparing a whole result also catches
    // a write to a channel that should stay silent.
    Slots first_samples()
    {
        Slots values;
        for (size_t slot = 0; slot < kMixSlotCount; ++slot) values[slot] = at(slot, 0);
        return values;
    }

    ms_mixer_buffer buffer;

private:
    test::Signal samples_;
    PerMixSlot<void*> pointers_;
};

// The mixer is new in each call, so no earlier gain or running ramp plays into the result. The
// output starts at zero, and a slot that the mixer leaves alone therefore reads 0.
Slots mixed(Program&& main, Program&& associated, const MixRequest& request,
            const ms_mixer_buffer* second = nullptr)
{
    ms_mixer_ctx mixer;
    // Mode 0 is accepted for the output, whereas RefusalsWriteNothing expects an associated
    // program of mode 0 to fail with -1.
    Program out(0, {});
    EXPECT_EQ(zep_omc_int_ms_mixer_process(mixer, main.buffer, &associated.buffer, second, request,
                                           1, out.buffer),
              MixResult::ok);
    return out.first_samples();
}

MixRequest bitstream(const BitstreamMixdata& data, int balance = 0, bool downmix = false)
{
    // The aggregate takes the downmix flag before the balance, the reverse of the parameter order.
    return {{.type = MixdataType::bitstream, .bitstream = data}, downmix, balance};
}

MixRequest transport(const TransportMixdata& data)
{
    return {{.type = MixdataType::transport, .transport = data}};
}

// The main program is silent and the associated one is a single 1, so the returned slots are the
// panning gains themselves.
Slots panned(uint32_t mode, const MixRequest& request)
{
    return mixed({mode, {}}, {kMono, {0, 0, 1}}, request);
}

TEST(MixerCore, PanningKeepsThePowerAndMovesSmoothly)
{
    for (const uint32_t mode : {1, 2, 3, 4, 5, 6, 7, 21}) {
        for (const int steps : {240, 256}) {
            Slots previous{};
            for (int step = 0; step <= steps; ++step) {
                SCOPED_TRACE(testing::Message() << mode << " at " << step << " of " << steps);
                // The last step wraps to position 0, so the move from the end of the circle back
                // to its start is tested like the others.
                const int pan = step % steps;
                const Slots gains = panned(
                    mode, steps == 240 ? bitstream({.pan_mean = pan}) : transport({.pan = pan}));
                // Eight times the mean square over eight slots is the sum of the squared gains:
                // two gains of 0.7071 give 0.5 + 0.5 = 1.
                ASSERT_NEAR(8 * std::pow(test::rms(gains), 2), 1, 2e-4);
                // The one jump: the left surround's arc is cut short at the left speaker.
                const bool jumps = (mode == 6 || mode == 7) && steps == 240 && step == 220;
                if (step > 0) {
                    ASSERT_LT(test::max_difference(gains, previous), jumps ? 0.24 : 0.08);
                }
                previous = gains;
            }
        }
    }
}

TEST(MixerCore, PanningReachesEachSpeakerAtItsPlace)
{
    const struct {
        uint32_t mode;
        // The same direction on circles of 240 and 256 steps: 140 * 256 / 240 = 149.3, listed as
        // 149. The pairs agree to within one step, except for the second kFive row, which repeats
        // 178 to show that both 167 and 174 lie fully on the left surround.
        int pan_mean, pan;
        MixSlot slot;
    } places[]{{kStereo, 20, 21, kMixR},
               {kStereo, 100, 107, kMixR},
               {kStereo, 140, 149, kMixL},
               {kStereo, 220, 235, kMixL},
               {kThreeFronts, 120, 128, kMixC},
               {4, 120, 128, kMixLs},
               {5, 0, 0, kMixC},
               {6, 73, 78, kMixRs},
               {kFive, 167, 178, kMixLs},
               {kFive, 174, 178, kMixLs},
               {kSeven, 66, 71, kMixRs},
               {kSeven, 95, 101, kMixRb},
               {kSeven, 145, 155, kMixLb},
               {kSeven, 174, 185, kMixLs},
               {kSeven, 220, 235, kMixL}};
    for (const auto& place : places) {
        Slots alone{};
        alone[place.slot] = 1;
        // The comparison is exact: at a speaker's own place no other slot may get even a small
        // share.
        EXPECT_EQ(panned(place.mode, bitstream({.pan_mean = place.pan_mean})), alone)
            << place.pan_mean;
        EXPECT_EQ(panned(place.mode, transport({.pan = place.pan})), alone) << place.pan;
    }
    // Position 0 lies midway between the two speakers, and 11585 / 16384 = 0.7071 in each keeps
    // the power at 1.
    EXPECT_EQ(panned(kStereo, bitstream({})), (Slots{11585.0f / 16384, 11585.0f / 16384}));
    EXPECT_EQ(mixed({kStereo, {}}, {kMono, kOnes}, {}), Slots{});
}

TEST(MixerCore, MetadataAndBalanceSetTheLevels)
{
    // Marks a level that must be exactly 0, which has no finite value in decibels.
    constexpr double kOff = -999;
    // The downmix value counts only when the request sets the downmix flag. It then replaces the
    // scales of the single channels: the right channel, muted by 15 in "channel scales", comes out
    // at -10 dB like the rest in "downmix scale".
    const BitstreamMixdata scaled{.left = 5,
                                  .centre = 2,
                                  .right = 15,
                                  .left_surround = 8,
                                  .right_surround = 8,
                                  .left_back = 8,
                                  .right_back = 8,
                                  .downmix = 7};
    const struct {
        const char* name;
        MixRequest request;
        // A program scale of 51 is unity and each step is 1 dB, so 45 gives -6. A positive balance
        // lowers the main program and a negative one raises it. What would lift the main above 0
        // dB is taken off the associated program instead: 45 with a balance of -10 is -6 + 10 = 4,
        // hence 0 for the main and -4 for the associated.
        double left, right, centre, lfe, back, associated;  // dB
    } cases[]{
        {"no metadata", {}, 0, 0, 0, 0, 0, 0},
        {"main turned down", bitstream({.program_scale = 45}), -6, -6, -6, -6, -6, 0},
        {"main turned up", bitstream({.program_scale = 57}), 0, 0, 0, 0, 0, -6},
        {"balance undoes it", bitstream({.program_scale = 45}, -10), 0, 0, 0, 0, 0, -4},
        {"balance adds to it", bitstream({.program_scale = 45}, 10), -16, -16, -16, -16, -16, 0},
        {"main muted", bitstream({.program_scale = 0}, -5), kOff, kOff, kOff, kOff, kOff, -5},
        {"associated only", bitstream({.program_scale = 63}, 32), kOff, kOff, kOff, kOff, kOff, 0},
        {"channel scales", bitstream(scaled), -6, kOff, -3, -3, -12, 0},
        {"main only", bitstream(scaled, -32), -3, kOff, 0, 0, -9, kOff},
        {"downmix scale", bitstream(scaled, 0, true), -10, -10, -10, -10, -10, 0},
        {"all channels muted", bitstream({.downmix = 15}, -5, true), kOff, kOff, kOff, kOff, kOff,
         0},
        {"fade", transport({.fade = 20, .front_gain = -10, .surround_gain = -128}), -12, -12, -6,
         -6, kOff, 0},
        {"lead capped", transport({.centre_gain = 30}), -18, -18, 0, -18, -18, -12},
        {"faded out", transport({.fade = 255}), kOff, kOff, kOff, kOff, kOff, 0},
    };
    const auto expect_level = [](float gain, double decibels) {
        if (decibels == kOff) {
            EXPECT_EQ(gain, 0);
        } else {
            // The window runs from 0.20 dB below the target to 0.02 dB above it, so for -6 a gain
            // of exactly 0.5, which is -6.02 dB, passes.
            EXPECT_NEAR(test::to_db(gain), decibels - 0.09, 0.11);  // rounded down to 0.19 dB
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One program is silent in each of the two runs, so the output is the gain of the other
        // alone.
        const Slots main = mixed({kSeven, kOnes}, {kStereo, {}}, c.request);
        expect_level(main[kMixL], c.left);
        expect_level(main[kMixR], c.right);
        expect_level(main[kMixC], c.centre);
        expect_level(main[kMixLfe], c.lfe);
        expect_level(main[kMixRb], c.back);
        const Slots associated = mixed({kSeven, {}}, {kStereo, kOnes}, c.request);
        for (const MixSlot slot : {kMixL, kMixR, kMixLfe})
            expect_level(associated[slot], c.associated);
        // A stereo program has no centre, so the 1 in that slot of its buffer must not reach the
        // output.
        EXPECT_EQ(associated[kMixC], 0);
    }
    EXPECT_EQ(mixed({kStereo, {1, 0}}, {kStereo, {0, 1}}, bitstream({.program_scale = 45})),
              (Slots{0.5f, 1}));
}

TEST(MixerCore, AddsASecondAssociatedProgramAtAFixedGain)
{
    constexpr Slots kNumbered{1, 2, 3, 4, 5, 6, 7, 8};
    // The main and the first associated program are silent, and a balance of -32 turns the
    // associated one off. What is left comes from the second program, which that balance does not
    // touch.
    const auto second_alone = [&](uint32_t main_mode, uint32_t mode, bool has_lfe) {
        Program second(mode, kNumbered);
        second.buffer.has_lfe = has_lfe;
        return mixed({main_mode, {}}, {kMono, {}}, bitstream({}, -32), &second.buffer);
    };
    // The values tell which slot arrived where: the 3 is dropped because stereo has no centre, and
    // the 4 gets through because the LFE is declared present.
    EXPECT_EQ(second_alone(kFive, kStereo, true), (Slots{1, 2, 0, 4}));
    // The mono signal is the 3 in the third slot, split into 1.5 for each side.
    EXPECT_EQ(second_alone(kStereo, kMono, false), (Slots{1.5f, 1.5f}));
    EXPECT_EQ(second_alone(kMono, kStereo, false), (Slots{0, 0, 1}));
}

TEST(MixerCore, RampsInPlaceAcrossCalls)
{
    const auto& ramp = zep_omc_int_msmixgaininterptab;
    EXPECT_TRUE(std::is_sorted(ramp.begin(), ramp.end()));
    const std::pair<size_t, float> anchors[]{{10, 0.0f},     {11, 0.00001f},  {30, 0.00038f},
                                             {60, 0.01413f}, {127, 0.49377f}, {200, 0.99118f},
                                             {244, 0.99999f}};
    for (const auto& [position, value] : anchors) EXPECT_EQ(ramp[position], value);
    for (int i = 0; i < 245; ++i) {
        // The table follows a cumulative normal curve with its middle at 127.4 and a deviation of
        // 31.8. At 127 the formula gives 0.495 against 0.49377 in the table.
        ASSERT_NEAR(ramp[i], std::erfc((127.4 - i) / 31.8 / std::numbers::sqrt2) / 2, 0.0033);
    }

    for (const bool interleaved : {false, true}) {
        ms_mixer_ctx memory;
        // One mixer serves all five runs below, because the position in the ramp has to survive
        // from call to call.
        ms_mixer_ctx& mixer = *zep_omc_int_ms_mixer_open(&memory);
        test::Signal gains;
        const auto run = [&](int program_scale, MixRamp mode, uint32_t count) {
            Program main(kStereo, kOnes, count, interleaved);
            MixRequest request = bitstream({.program_scale = program_scale});
            request.ramp = mode;
            // The main buffer is also the destination, so the mixer has to read each sample before
            // it overwrites it.
            zep_omc_int_ms_mixer_process(mixer, main.buffer, nullptr, nullptr, request, count,
                                         main.buffer);
            for (size_t i = 0; i < count; ++i) gains.push_back(main.at(kMixR, i));
        };
        run(51, MixRamp::restart, 20);
        run(45, MixRamp::restart, 100);
        // The ramp towards 0.5 is still under way after 100 samples. finish_running lets it reach
        // its end and hold there, so the new scale of 0 is never heard.
        run(0, MixRamp::finish_running, 170);
        // With no ramp left to finish, the same mode takes the new scale at once: 39 is 12 dB
        // below 51, a gain of 0.25.
        run(39, MixRamp::finish_running, 20);
        run(51, MixRamp::jump, 20);

        test::Signal expected(20, 1);
        for (const float value : ramp) expected.push_back(1 - 0.5f * value);
        // Holds the end of the ramp up to sample 20 + 100 + 170 = 290, where the fourth run
        // begins.
        expected.resize(290, 0.5f);
        expected.resize(310, 0.25f);
        expected.resize(330, 1);
        EXPECT_LT(test::max_difference(gains, expected), 1e-6);
    }
}

TEST(MixerCore, RefusalsWriteNothing)
{
    // The first four rows break several rules at once and so pin the order of the checks: the data
    // type (-5) comes before mode 24 (-4), then a balance beyond 32 either way (-3), then programs
    // that do not go together (-1). Faulty metadata (-2) is found last.
    const struct {
        uint32_t main_mode, associated_mode, associated_type;
        MixRequest request;
        int result;
    } cases[]{
        {kStereo, 24, TQS_DATA_INT16, bitstream({}, 33), -5},
        {kStereo, 24, TQS_DATA_NATIVE, bitstream({}, 33), -4},
        {kStereo, kFive, TQS_DATA_NATIVE, bitstream({}, -33), -3},
        {kStereo, kFive, TQS_DATA_NATIVE, bitstream({.pan_mean = 240}), -1},
        {kFive, 5, TQS_DATA_NATIVE, {}, -1},
        {8, kMono, TQS_DATA_NATIVE, {}, -1},
        {kFive, 0, TQS_DATA_NATIVE, {}, -1},
        {kFive, kMono, TQS_DATA_NATIVE, bitstream({.pan_mean = 240}), -2},
        {kFive, kMono, TQS_DATA_NATIVE, bitstream({.program_scale = 64}), -2},
        {kFive, kMono, TQS_DATA_NATIVE, bitstream({.lfe = 16}), -2},
        {kFive, kMono, TQS_DATA_NATIVE, transport({.surround_gain = 128}), -2},
        {kFive, kMono, TQS_DATA_NATIVE, {{.type = MixdataType{2}}}, -2},
    };
    for (const auto& c : cases) {
        ms_mixer_ctx mixer;
        Program main(c.main_mode, kOnes);
        Program associated(c.associated_mode, kOnes);
        associated.buffer.pcm.data_type = c.associated_type;
        // The main program is the destination as well, so a mix that was begun before the refusal
        // would show in its samples.
        EXPECT_EQ(zep_omc_int_ms_mixer_process(mixer, main.buffer, &associated.buffer, nullptr,
                                               c.request, 1, main.buffer),
                  MixResult{c.result});
        EXPECT_EQ(main.first_samples(), kOnes);
        // A refused call must not use up the state of a mixer that has not run yet.
        EXPECT_TRUE(mixer.first);
    }
}

}  // namespace
}  // namespace omc
