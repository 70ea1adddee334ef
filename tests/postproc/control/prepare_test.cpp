// The output mode, the prepare calls, and setters beside them.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <future>
#include <thread>

#include "postproc/control/mutex.h"
#include "tests/support/measure.h"
#include "tests/support/postproc_instance.h"

namespace {

using namespace test;

// The lag in samples between input and output that the matrix test hands to match. If the delay of
// the PCM path changes, the fit fails and gain returns NAN.
constexpr size_t kPcmDelay = 1025;

TEST(OutputMode, DecidesTheChannelCount)
{
    struct Case {
        uint32_t max_channels;
        uint32_t profile;
        int32_t speaker_mode;
        std::vector<uint32_t> channels;  // for modes 0 to 16
    };
    // The first two rows differ only in the speaker virtualizer mode: with 2, modes 10 and 11 come
    // out as two channels, with 1 as 6 and 8. Profile 2 gives 6 and 8 even with mode 2. In the
    // last row, modes that need 10 or 12 channels exceed the limit of 8 and fall back to two.
    const Case cases[] = {
        {12, 0, 2, {1, 2, 2, 6, 6, 8, 8, 10, 2, 2, 2, 2, 10, 12, 10, 12, 2}},
        {12, 0, 1, {1, 2, 2, 6, 6, 8, 8, 10, 2, 2, 6, 8, 10, 12, 10, 12, 2}},
        {12, 2, 2, {1, 2, 2, 6, 6, 8, 8, 10, 2, 2, 6, 8, 10, 12, 10, 12, 2}},
        {8, 0, 1, {1, 2, 2, 6, 6, 8, 8, 2, 2, 2, 6, 8, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        Instance instance({48000, 0, 0, 0, 0, c.max_channels, c.profile});
        nuv_tvox_speaker_virtualizer_mode_set(instance, c.speaker_mode);
        std::vector<uint32_t> channels;
        // Mode 16 is one past the last valid mode. It still yields two channels from prepare, and
        // not the count of the mode before it.
        for (uint32_t mode = 0; mode <= 16; ++mode) {
            nuv_tvox_output_mode_set(instance, mode, 0, nullptr);
            channels.push_back(instance.prepare());
        }
        EXPECT_EQ(channels, c.channels);
    }
    // This query knows no instance, so mode 11 is 8 here even where the first row above yields 2.
    // An unknown mode gives 0.
    EXPECT_EQ(nuv_tvox_get_process_channels(11), 8u);
    EXPECT_EQ(nuv_tvox_get_process_channels(16), 0u);
}

TEST(OutputMode, MatrixRoutesRowsToColumns)
{
    Instance instance({48000, 0, 0, 0, 0, 3, NUV_TVOX_PROFILE_REDUCED});
    const Channels input = noise_channels(2, 4096, 0.03);
    // Returns NAN unless the output is a scaled copy of that one source to within -60 dB.
    // EXPECT_NEAR fails on NAN, so a leak from the other channel cannot pass as a correct gain.
    const auto gain = [&](const Signal& output, size_t source) {
        const Match fit = match(output, input[source], kPcmDelay);
        return fit.residual_db < -60 ? fit.gain : NAN;
    };

    // Two rows, one for each channel of the stereo mode, with three output columns each; 16384 is
    // a gain of 1. Output 0 takes channel 1, output 1 takes channel 0 with 20000 limited to 16384,
    // and output 2 takes channel 0 at 8192, which is 0.5.
    const int32_t three_columns[] = {-5, 20000, 8192, 16384, 0, 0};
    nuv_tvox_output_mode_set(instance, NUV_TVOX_MODE_STEREO, 3, three_columns);
    const Channels output = instance.run(input, NUV_TVOX_LAYOUT_2_0);
    ASSERT_EQ(output.size(), 3u);
    EXPECT_NEAR(gain(output[0], 1), 1.0, 0.002);
    EXPECT_NEAR(gain(output[1], 0), 1.0, 0.002);
    EXPECT_NEAR(gain(output[2], 0), 0.5, 0.002);

    // No gain differs; only the column count does.
    const int32_t two_columns[] = {0, 16384, 16384, 0};
    nuv_tvox_output_mode_set(instance, NUV_TVOX_MODE_STEREO, 2, two_columns);
    EXPECT_EQ(instance.prepare(), 2u);

    // Such a call would leave prepare nothing it could do; like any setter given what it cannot
    // use, it changes nothing, and the parameters set after it still arrive.
    for (const int32_t columns : {0, 4}) {
        SCOPED_TRACE(columns);
        nuv_tvox_output_mode_set(instance, NUV_TVOX_MODE_MONO, columns, three_columns);
        // The amount differs in each round, 1 and then 5, so a commit that got stuck on the
        // refused matrix would show in the check below.
        nuv_tvox_de_amount_set(instance, columns + 1);
        EXPECT_EQ(instance.prepare(), 2u);
        EXPECT_EQ(instance->committed.dialog.amount, columns + 1);
    }
}

TEST(Prepare, RefusesWhatItCannotProcessAndCommitsNothing)
{
    Instance instance;
    Instance fast({96000, 0, 0, 0, 0, 12, 0});
    const auto pcm = [&](uint32_t blocks, uint32_t channels, uint32_t layout,
                         uint32_t type = TQS_DATA_INT16) {
        // The data pointer is null and the call can still succeed, so prepare judges the
        // descriptor alone and leaves the samples to the process call.
        const tqs_buffer input{channels, 1, type, nullptr};
        return nuv_tvox_prepare(instance, blocks, &input, layout, nullptr, nullptr, nullptr,
                                nullptr);
    };
    const auto qmf = [](Instance& target, uint32_t slots, uint32_t bands,
                        const std::array<uint32_t, 3>& capacities = {2, 32, 64}) {
        const clvec_buffer input{
            2, slots, bands, nullptr, capacities[0], capacities[1], capacities[2]};
        return nuv_tvox_prepare_cqmf(target, &input, NUV_TVOX_LAYOUT_2_0, nullptr, nullptr, nullptr,
                                     nullptr);
    };
    // These accepted calls show that the helpers build valid input. Eight blocks is the most that
    // a call may have, and the refusals below each spoil one property.
    EXPECT_EQ(pcm(8, 2, NUV_TVOX_LAYOUT_2_0), 2u);
    EXPECT_EQ(qmf(instance, 32, 64), 2u);
    EXPECT_EQ(qmf(instance, 24, 64, {2, 24, 64}), 2u);
    const tqs_buffer stereo{2, 1, TQS_DATA_INT16, nullptr};

    // Left pending on purpose. Had any refused call below committed, the amount read at the end
    // would be 5 instead of 0.
    nuv_tvox_de_amount_set(instance, 5);
    EXPECT_EQ(pcm(0, 2, NUV_TVOX_LAYOUT_2_0), 0u);
    EXPECT_EQ(pcm(9, 2, NUV_TVOX_LAYOUT_2_0), 0u);
    // The channel counts agree with the low digit of these layouts, so it is the layout itself
    // that is refused. The 5.1 call further down has a valid layout and the wrong count.
    EXPECT_EQ(pcm(1, 3, 0x33), 0u);
    EXPECT_EQ(pcm(1, 6, 0x66), 0u);
    EXPECT_EQ(pcm(1, 2, NUV_TVOX_LAYOUT_5_1), 0u);
    EXPECT_EQ(pcm(1, 2, NUV_TVOX_LAYOUT_2_0, TQS_DATA_BYTES), 0u);
    for (const uint32_t slots : {0, 30, 36}) EXPECT_EQ(qmf(instance, slots, 64), 0u);
    EXPECT_EQ(qmf(instance, 24, 32), 0u);
    // The same 24 slots of 64 bands that pass at 48 kHz are refused at 96 kHz.
    EXPECT_EQ(qmf(fast, 24, 64), 0u);
    // More than the descriptor says that its tables hold.
    for (const std::array<uint32_t, 3> capacities :
         {std::array<uint32_t, 3>{1, 24, 64}, {2, 20, 64}, {2, 24, 63}}) {
        EXPECT_EQ(qmf(instance, 24, 64, capacities), 0u);
    }
    EXPECT_EQ(nuv_tvox_prepare(instance, 1, nullptr, NUV_TVOX_LAYOUT_2_0, nullptr, nullptr, nullptr,
                               nullptr),
              0u);
    EXPECT_EQ(nuv_tvox_prepare_cqmf(instance, nullptr, NUV_TVOX_LAYOUT_2_0, nullptr, nullptr,
                                    nullptr, nullptr),
              0u);
    // The buffer is valid, which leaves the null instance as the only ground for refusal.
    EXPECT_EQ(nuv_tvox_prepare(nullptr, 1, &stereo, NUV_TVOX_LAYOUT_2_0, nullptr, nullptr, nullptr,
                               nullptr),
              0u);
    // Parameters that leave no output channel, which no setter lets through.
    instance->pending.output.mix_matrix_enable = true;
    instance->pending.output.mix_matrix_columns = 0;
    EXPECT_EQ(pcm(8, 2, NUV_TVOX_LAYOUT_2_0), 0u);
    // The layout differs from the last accepted call, so the check of call.layout shows that a
    // refusal at this late point does not overwrite the stored call either.
    EXPECT_EQ(pcm(8, 6, NUV_TVOX_LAYOUT_5_1), 0u);
    EXPECT_EQ(instance->committed.dialog.amount, 0);
    EXPECT_EQ(instance->call.layout, NUV_TVOX_LAYOUT_2_0);
}

// A process call that has nothing to process, or nothing to write to, writes nothing.
TEST(Process, WritesNothingAfterARefusalOrWithoutItsBuffers)
{
    Instance instance;
    Channels input = noise_channels(2, 256, 0.5);
    const PlanarBuffer source(input, 0);
    // Sevens lie far outside the expected audio, so any sample written is noticeable.
    Channels output(2, Signal(256, 7.0));
    const PlanarBuffer sink(output, 0);
    const auto prepare = [&](uint32_t blocks) {
        return nuv_tvox_prepare(instance, blocks, source.get(), NUV_TVOX_LAYOUT_2_0, nullptr,
                                nullptr, nullptr, nullptr);
    };
    // The answer that stands for no processed block: the weights and the virtualizer amount at
    // INT32_MAX, the two confidences at 0.
    const auto no_block = [](const nuv_tvox_mi_metadata& steering) {
        return std::tuple(steering.volume_leveler_weight, steering.intelligent_equalizer_weight,
                          steering.dialog_enhancer_speech_confidence,
                          steering.surround_compressor_music_confidence,
                          steering.adaptive_virtualizer_amount) ==
               std::tuple(INT32_MAX, INT32_MAX, 0, 0, INT32_MAX);
    };

    ASSERT_EQ(prepare(1), 2u);
    EXPECT_TRUE(no_block(nuv_tvox_process(instance, nullptr, nullptr)));
    EXPECT_TRUE(no_block(nuv_tvox_process(nullptr, sink.get(), nullptr)));
    EXPECT_EQ(output[0], Signal(256, 7.0));
    // The two calls without an instance or an output must not use up the prepared block, so this
    // one still has something to write.
    instance.process(sink.get());
    EXPECT_NE(output[0], Signal(256, 7.0)) << "the prepared input is still there";

    output.assign(2, Signal(256, 7.0));
    // The assign above may move the samples to new storage, so the output needs a fresh
    // descriptor.
    const PlanarBuffer refilled(output, 0);
    // The earlier prepare was accepted and processed. The refused one must not let that block be
    // played a second time.
    EXPECT_EQ(prepare(9), 0u);
    EXPECT_TRUE(no_block(instance.process(refilled.get())));
    EXPECT_EQ(output[0], Signal(256, 7.0));
}

TEST(Prepare, ConvertsSideInput)
{
    Instance instance;
    // Gains are fractions of 32768 with a limit for each field: 99999 becomes 23167 for the centre
    // and 30862 for the LFE, 16384 is 0.5, and -1 becomes 0.
    const nuv_tvox_downmix_config downmix{99999, 16384, -1, 99999};
    // The values are fractions of 2^31, so 1 << 30 is 0.5. The last field is 64 bits wide and only
    // its lower half counts: the 5 in the upper half drops out and 1 << 26 gives 0.03125.
    nuv_tvox_mi_metadata mi{1 << 30, 1 << 29, 1 << 28, 1 << 27, (int64_t{5} << 32) + (1 << 26)};
    instance.prepare(NUV_TVOX_LAYOUT_2_0, &mi, &downmix);
    const nuv::CallInput& call = instance->call;
    EXPECT_EQ(std::tuple(call.downmix.centre, call.downmix.surround, call.downmix.cross_surround,
                         call.downmix.lfe),
              std::tuple(23167 / 32768.0f, 0.5f, 0.0f, 30862 / 32768.0f));
    ASSERT_TRUE(call.steering);
    EXPECT_EQ(std::tuple(call.steering->leveler_weight, call.steering->ieq_weight,
                         call.steering->speech_confidence, call.steering->music_confidence,
                         call.steering->virtualizer_amount),
              std::tuple(0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f));

    // One value out of range discards the whole steering set, including the four that are still
    // valid.
    mi.surround_compressor_music_confidence = -1;
    nuv_tvox_output_mode_set(instance, NUV_TVOX_MODE_STEREO_LTRT, 0, nullptr);
    instance.prepare(NUV_TVOX_LAYOUT_2_0, &mi);
    EXPECT_FALSE(call.steering);
    // No downmix is passed this time, so the 0.5 of the previous call must not linger.
    EXPECT_EQ(call.downmix.surround, 0.435f);
}

// What a silent call puts out after a loud one is history that survived the change between them.
TEST(Prepare, KeepsOnlyTheHistoryThatStillApplies)
{
    // Plays a burst on channels 0 and 2, applies the change, then runs silence in the next layout.
    // The pair tells whether each of the two channels still sounds, which only retained history
    // can cause.
    const auto echo = [](auto change, uint32_t next_layout) {
        Instance instance({48000, 0, 0, 0, 0, 12, NUV_TVOX_PROFILE_REDUCED});
        nuv_tvox_surround_decoder_enable_set(instance, 0);
        nuv_tvox_output_mode_set(instance, NUV_TVOX_MODE_5_1, 0, nullptr);
        Channels burst(6, Signal(256));
        burst[0] = burst[2] = noise(256, 0.1);  // too recent to have left the analysis stage
        instance.run(burst, NUV_TVOX_LAYOUT_5_1);
        change(instance);
        const Channels output =
            instance.run(Channels(next_layout & 0xF, Signal(2048)), next_layout);
        return std::pair(peak(output[0]) > 0.01, peak(output[2]) > 0.01);
    };
    const auto nothing = [](Instance&) {};
    // It prepares a stereo call and does not process it, so prepare itself drops the history.
    // Channel 0 belongs to both layouts and survives; channel 2 is not in stereo and is lost.
    const auto stereo_call = [](Instance& instance) { instance.prepare(NUV_TVOX_LAYOUT_2_0); };
    const auto wider_output = [](Instance& instance) {
        nuv_tvox_output_mode_set(instance, NUV_TVOX_MODE_7_1, 0, nullptr);
    };
    const auto qmf_call = [](Instance& instance) {
        static const clvec_buffer input{6, 4, 64, nullptr, 6, 4, 64};
        nuv_tvox_prepare_cqmf(instance, &input, NUV_TVOX_LAYOUT_5_1, nullptr, nullptr, nullptr,
                              nullptr);
    };
    EXPECT_EQ(echo(nothing, NUV_TVOX_LAYOUT_5_1), std::pair(true, true));
    EXPECT_EQ(echo(stereo_call, NUV_TVOX_LAYOUT_5_1), std::pair(true, false));
    EXPECT_EQ(echo(wider_output, NUV_TVOX_LAYOUT_5_1), std::pair(true, true));
    // The wider output alone keeps the history, as the line before shows. Together with a 7.1
    // input it is lost on both channels.
    EXPECT_EQ(echo(wider_output, NUV_TVOX_LAYOUT_7_1), std::pair(false, false));
    EXPECT_EQ(echo(qmf_call, NUV_TVOX_LAYOUT_5_1), std::pair(false, false));
}

TEST(Prepare, DoesNotWaitForASetter)
{
    Instance instance;
    nuv_tvox_output_mode_set(instance, NUV_TVOX_MODE_5_1, 0, nullptr);
    {
        const nuv::ScopedLock setter(instance->mutex);
        // Another thread must make the call, because a recursive mutex would let its own holder
        // in. The prepare returns the old count of 2 instead of waiting, and if it did wait, get()
        // would hang. The pending mode arrives with the first prepare after the lock is released.
        EXPECT_EQ(std::async(std::launch::async, [&] { return instance.prepare(); }).get(), 2u);
    }
    EXPECT_EQ(instance.prepare(), 6u);
}

TEST(Threads, ProcessWritesTheChannelsThatPrepareReturned)
{
    Instance instance;
    std::atomic<bool> done = false;
    std::thread control([&] {
        for (int round = 0; !done; ++round) {
            nuv_tvox_output_mode_set(
                instance, round % 2 ? NUV_TVOX_MODE_5_1 : NUV_TVOX_MODE_VIRTUAL_5_1_2, 0, nullptr);
            nuv_tvox_regulator_enable_set(instance, round % 3);
            int32_t levels[NUV_TVOX_MAX_BANDS];
            nuv_tvox_vis_bands_get(instance, nullptr, nullptr, nullptr, levels);
            nuv_tvox_regulator_tuning_info_get(instance, nullptr, nullptr, nullptr, levels);
            std::this_thread::yield();
        }
    });

    int switches = 0;
    uint32_t previous = 0;
    // Runs on past 300 calls until the count has changed ten times, so a slow control thread
    // cannot leave the switch untested. The checks in the loop are EXPECTs: an ASSERT would return
    // with the thread still joinable, which ends the program.
    for (int call = 0; (call < 300 || switches < 10) && !HasFailure(); ++call) {
        // Eight channels of NAN, more than any call here writes. Counting the finite ones
        // afterwards reveals both a channel left out and one written beyond the count that prepare
        // returned.
        Channels output(8, Signal(256, NAN));
        const PlanarBuffer all(output, 0);
        tqs_buffer buffer = *all.get();
        buffer.channel_count =
            instance.prepare(call % 50 < 49 ? NUV_TVOX_LAYOUT_5_1 : NUV_TVOX_LAYOUT_2_0);
        instance.process(&buffer);
        EXPECT_TRUE(buffer.channel_count == 2 || buffer.channel_count == 6);
        EXPECT_EQ(std::count_if(output.begin(), output.end(), all_finite), buffer.channel_count);
        switches += std::exchange(previous, buffer.channel_count) != buffer.channel_count;
    }
    done = true;
    control.join();
}

TEST(Mutex, KindDecidesWhetherItsOwnerCanLockItAgain)
{
    for (const uint32_t kind : {nuv::kMutexNormal, nuv::kMutexRecursive}) {
        pthread_mutex_t mutex;
        ASSERT_EQ(nuv::NUV_TVOX_PVT_cmtx_init(mutex, kind), nuv::kMutexOk);
        {
            const nuv::ScopedLock lock(mutex);
            const uint32_t again = nuv::NUV_TVOX_PVT_cmtx_trylock(mutex);
            EXPECT_EQ(again, kind == nuv::kMutexNormal ? nuv::kMutexBusy : nuv::kMutexOk);
            // A recursive mutex counts its locks. Without this extra unlock it would still be held
            // when it is destroyed below.
            if (again == nuv::kMutexOk) nuv::NUV_TVOX_PVT_cmtx_unlock(mutex);
        }
        EXPECT_EQ(nuv::NUV_TVOX_PVT_cmtx_destroy(mutex), 0u);
    }
}

}  // namespace
