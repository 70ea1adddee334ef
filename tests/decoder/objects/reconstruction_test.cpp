// The audio of the object decoder while a stream runs smoothly.
#include <gtest/gtest.h>

#include <numbers>

#include "tests/decoder/objects/player.h"
#include "tests/support/measure.h"
#include "tests/support/stream/joc_writer.h"
#include "tests/support/stream/oamd_writer.h"

namespace test {
namespace {

using omc::ObjectOutput;
using omc::ObjectStatus;

// The level of a copied object relative to its downmix channel. The LFE is compared at a gain of
// 1.
constexpr double kCopyGain = 1.00098;
constexpr double kExact = -60;  // dB
constexpr ObjectPath kUnrendered[] = {ObjectPath::pcm, ObjectPath::qmf};

Bytes oamd_with(uint32_t bed, std::vector<OamdObject> objects)
{
    return write_oamd(
        {.updates = {{.objects = std::move(objects)}}, .bed = bed, .untrimmed_warp_mode = 0});
}

TEST(ObjectDecoder, RebuildsObjectsFromEveryDownmixChannel)
{
    // Skips the LFE, which is channel 3 of the bed: downmix channel 3 is source channel 4.
    constexpr std::array kBedChannel{0, 1, 2, 4, 5, 6, 7};
    for (const ObjectPath path : kUnrendered) {
        for (const int channels : {5, 7}) {
            JocFrame frame{.downmix_config = channels == 7};
            for (int i = 0; i < 15; ++i)
                frame.objects.push_back(joc_copy_of(i % channels, channels));
            ObjectPlayer player(path, noise_bed(channels + 1, 3));
            for (; frame.sequence_counter <= 3; ++frame.sequence_counter) {
                const auto report =
                    player.play({.joc = write_joc(frame), .bed_channels = channels + 1u});
                EXPECT_EQ(report.status, ObjectStatus::ok);
                EXPECT_EQ(report.kind, ObjectOutput::objects);
            }
            // The LFE takes output channel 0 and the 15 objects follow, so object i is looked for
            // at 1 + i.
            EXPECT_EQ(player.rig.state().channel_count, 16u);
            EXPECT_LT(player.error_db(0, 3, 1), kExact);
            for (int i = 0; i < 15; ++i) {
                EXPECT_LT(player.error_db(1 + i, kBedChannel[i % channels], 1, kCopyGain), kExact)
                    << i;
            }
        }
    }
}

// The blocks add up to 30, the five full frames of the source. A frame of fewer than six blocks is
// reported as unsuitable, yet its bed must pass without a gap, or all that follows would miss the
// fixed delay.
TEST(ObjectDecoder, PassesABedWithTheDelayOfObjectsInFramesOfAnyLength)
{
    for (const ObjectPath path : kObjectPaths) {
        ObjectPlayer player(path, noise_bed(8, 5));
        for (const uint32_t blocks : {6, 1, 2, 3, 6, 3, 3, 6}) {
            const auto report = player.play({.blocks = blocks});
            EXPECT_EQ(report.status,
                      blocks == 6 ? ObjectStatus::no_payload : ObjectStatus::unsuitable);
            EXPECT_EQ(report.kind, ObjectOutput::channel_bed);
        }
        for (size_t channel = 0; channel < player.pcm.size(); ++channel) {
            if (channel >= 8) {
                EXPECT_EQ(peak(player.pcm[channel]), 0);
            } else {
                EXPECT_LT(error_db(after(player.pcm[channel], kObjectDelay), player.bed[channel]),
                          kExact);
            }
        }
    }
}

// Two frequencies tell a phase shift from a delay: 0.25 ms would also turn 1000 Hz by 90 degrees,
// but 250 Hz by only 22.5.
TEST(ObjectDecoder, TurnsTheSurroundsBackWhereTheDownmixHasThemTurned)
{
    for (const double hertz : {1000, 250}) {
        const Signal source = tone(4 * kFrame, hertz, 0.5);
        ObjectPlayer player(ObjectPath::pcm, Channels(6, source));
        JocFrame frame{.objects = {joc_copy_of(2), joc_copy_of(3), joc_copy_of(4)},
                       .downmix_config = 3};
        for (; frame.sequence_counter <= 4; ++frame.sequence_counter)
            player.play({.joc = write_joc(frame)});
        // Channel 0 is the LFE. Object 1 copies the centre and keeps its phase; objects 2 and 3
        // copy the surrounds and come out 90 degrees behind.
        for (const size_t object : {1, 2, 3}) {
            const auto response =
                tone_at(player.heard(object, 2), hertz) / tone_at(player.sent(0, 2), hertz);
            EXPECT_NEAR(std::abs(response), 1, 0.02);
            EXPECT_NEAR(std::arg(response) * 180 / std::numbers::pi, object == 1 ? 0 : -90, 1);
        }
    }
}

// The source is constant at 0.25, so the output shows the gain directly: 0.125, then a rise to
// 0.375 within 256 samples. The third frame is needed because frame 1, which holds the ramp, is
// complete only then.
TEST(ObjectDecoder, RampsToANewInputGainOverOneBlock)
{
    ObjectPlayer player(ObjectPath::pcm, Channels(6, Signal(3 * kFrame, 0.25f)));
    JocFrame frame{.objects = {joc_copy_of(0), joc_copy_of(3)}};
    for (const int gain_word : {0x60, 0x90, 0x90}) {  // 0.5 and 1.5
        frame.gain_word = gain_word;
        player.play({.joc = write_joc(frame)});
        ++frame.sequence_counter;
    }
    Signal expected;
    for (size_t i = 0; i < kFrame; ++i)
        expected.push_back(0.125f + std::min(static_cast<float>(i) / 1024, 0.25f));
    // The copy gain alone is off by up to 0.375 * 0.00098, about 3.7e-4, so the limit has to lie
    // above that.
    for (const size_t channel : {0, 1, 2}) {
        EXPECT_LT(max_difference(player.heard(channel, 1), expected), 6e-4) << channel;
    }
}

// The stream has three objects, so the metadata's bed channels without the LFE, plus its objects,
// must come to three. 0xB with one object fits (L, R and the object); with two it makes four and
// is refused. After a refusal the LFE comes first.
TEST(ObjectDecoder, OrdersTheLfeLikeTheMetadata)
{
    constexpr int kSilent = -1;
    const struct {
        Bytes oamd;
        int32_t result;
        uint32_t count;
        std::array<int, 4> bed_channels;
    } cases[] = {
        {oamd_with(0x8, {{}, {}, {}}), omc::kOamdAccepted, 4, {3, 0, 1, 2}},
        {oamd_with(0xB, {{}}), omc::kOamdAccepted, 4, {0, 1, 3, 2}},
        {oamd_with(0xF, {}), omc::kOamdAccepted, 4, {0, 1, 2, 3}},
        {oamd_with(0, {{}, {}, {}}), omc::kOamdAccepted, 3, {0, 1, 2, kSilent}},
        {oamd_with(0xB, {{}, {}}), omc::kOamdWrongObjectCount, 4, {3, 0, 1, 2}},
        {oamd_with(0, {{}, {}, {}, {}}), omc::kOamdWrongObjectCount, 4, {3, 0, 1, 2}},
        {{0xFF}, omc::kOamdUnreadable, 4, {3, 0, 1, 2}},
    };
    for (const ObjectPath path : kUnrendered) {
        for (const auto& row : cases) {
            SCOPED_TRACE(&row - cases);
            ObjectPlayer player(path, noise_bed(6, 2));
            for (const int counter : {1, 2}) {
                EXPECT_EQ(player.play({joc_copies({0, 1, 2}, counter), row.oamd}).oamd_result,
                          row.result);
            }
            EXPECT_EQ(player.rig.state().channel_count, row.count);
            for (size_t channel = 0; channel < 4; ++channel) {
                if (row.bed_channels[channel] == kSilent) {
                    EXPECT_EQ(peak(player.pcm[channel]), 0);
                } else {
                    // The copies are compared at a gain of 1 although they are louder by
                    // kCopyGain. That alone gives about -60.2 dB, which leaves no room under
                    // kExact.
                    EXPECT_LT(player.error_db(channel, row.bed_channels[channel], 0), -55);
                }
            }
        }
    }
}

// The second object is empty from frame 1 on. Its delayed sound can still reach into frame 1, so
// silence is looked for in what comes with frame 2. The third object must not move up to the free
// channel.
TEST(ObjectDecoder, AVanishedObjectFallsSilentAndKeepsItsChannel)
{
    ObjectPlayer player(ObjectPath::qmf, noise_bed(6, 4));
    player.play({.joc = joc_copies({0, 1, 2}, 1)});
    for (const int counter : {2, 3, 4}) {
        player.play({.joc = write_joc({{joc_copy_of(0), {}, joc_copy_of(2)}, counter})});
    }
    EXPECT_EQ(player.rig.state().channel_count, 4u);
    EXPECT_EQ(peak(player.came_with(2, 2)), 0);
    EXPECT_LT(player.error_db(3, 2, 2, kCopyGain), kExact);
}

TEST(ObjectDecoder, RendersByTheLastGoodMetadata)
{
    // A bed of L, R and LFE, and one object at the right surround speaker.
    const Bytes good = oamd_with(0xB, {{.x = 1, .y = 1}});
    const std::optional<Bytes> later[] = {good, std::nullopt, Bytes{0xFF}, oamd_with(0, {{}, {}})};
    for (const auto& oamd : later) {
        SCOPED_TRACE(&oamd - later);
        ObjectPlayer player(ObjectPath::rendered, noise_bed(6, 4));
        for (int counter = 1; counter <= 4; ++counter) {
            const auto report =
                player.play({joc_copies({0, 1, 2}, counter), counter == 1 ? good : oamd});
            EXPECT_EQ(report.kind, ObjectOutput::rendered);
        }
        EXPECT_EQ(player.rig.state().channel_count, 8u);
        // Pairs of output and source channel. The object copies the centre, source channel 2, and
        // is heard at output channel 5, the right surround.
        for (const auto& [speaker, source] : {std::pair{0, 0}, {1, 1}, {3, 3}, {5, 2}}) {
            EXPECT_LT(player.error_db(speaker, source, 2), -50) << speaker;
        }
        for (const size_t speaker : {2, 4, 6, 7}) EXPECT_LT(peak(player.pcm[speaker]), 1e-4);
    }
}

// A slot is 64 samples and offsets round down: 639 gives slot 9, 640 gives slot 10. 1536 is
// already past the 24 slots of the frame. 1 << 38 would be slot 1 << 32, so cutting either number
// to 32 bits would give 0 and fail.
TEST(ObjectDecoder, MetadataTakesEffectInTheSlotOfItsSampleOffset)
{
    constexpr uint32_t kNever = 24;
    const std::pair<std::optional<uint64_t>, uint32_t> cases[] = {
        {std::nullopt, 18}, {0, 0},         {639, 9},
        {640, 10},          {1536, kNever}, {uint64_t{1} << 38, kNever}};
    for (const auto& [offset, expected] : cases) {
        ObjectPlayer player(ObjectPath::rendered, noise_bed(6, 2));
        player.play({joc_copies({0}, 1), oamd_with(0x8, {{.x = 0}})});
        player.play({joc_copies({0}, 2), oamd_with(0x8, {{.x = 1}}), offset});
        // Output channel 1 is exactly zero while the object is at x = 0, so its first nonzero slot
        // is the slot of the change.
        uint32_t slot = 0;
        while (slot < kNever && player.rig.state().qmf_output[1][slot][5].re == 0) ++slot;
        EXPECT_EQ(slot, expected);
    }
}

// ---- Output gains and formats ----

constexpr omc::jocd_block_gain kQuarter{.exponent = -1, .factor = 0.5f};
// A gain is the factor times two to the exponent: 0.5 * 16 is 8, and kQuarter is 0.5 * 0.5.
constexpr omc::jocd_block_gain kEightfold{.exponent = 4, .factor = 0.5f};

TEST(ObjectDecoder, PcmGainsFadeIntoEachOtherAndClip)
{
    ObjectPlayer player(ObjectPath::pcm, Channels(6, Signal(2 * kFrame, 0.2f)));
    // Fills the delay first, so that the second frame is a steady 0.2 and shows nothing but the
    // gains.
    player.play({});
    auto& gains = player.rig.state().pcm_gains;
    gains[2] = gains[3] = kQuarter;
    gains[4] = gains[5] = kEightfold;
    player.play({});

    // One level for each block and one for the block after the frame. Eight times 0.2 is 1.6,
    // which clips to 1. The fade runs between clipped levels: clipping after the fade would reach
    // 1 too early.
    const double levels[] = {0.2, 0.2, 0.05, 0.05, 1, 1, 0.2};
    for (size_t i = 0; i < kFrame; ++i) {
        // The fade takes samples 176 to 207 of a block, with a sine-squared share that is one half
        // midway between 191 and 192.
        const double progress = std::clamp((static_cast<double>(i % 256) - 175.5) / 32, 0.0, 1.0);
        const double share = std::pow(std::sin(std::numbers::pi / 2 * progress), 2);
        ASSERT_NEAR(player.came_with(5, 1)[i],
                    std::lerp(levels[i / 256], levels[i / 256 + 1], share), 2e-5)
            << i;
    }
}

TEST(ObjectDecoder, QmfGainsChangeInMidBlockAndClip)
{
    const Channels bed = noise_bed(6, 1);
    ObjectRig plain(ObjectPath::rendered), scaled(ObjectPath::rendered);
    scaled.state().qmf_gains[4] = kQuarter;
    scaled.state().qmf_gains[6] = {.exponent = 21};
    for (ObjectRig* rig : {&plain, &scaled}) rig->process(bed, 0, {});
    for (size_t slot = 11; slot < 24; ++slot) {
        // Entry n starts at slot 4n - 2, two slots before its block: entry 4 covers slots 14 to
        // 17, and entry 6 begins at 22. These gains are powers of two, so the products are exact
        // and can be compared for equality.
        const float gain = slot >= 22 ? 1 << 20 : slot >= 14 && slot < 18 ? 0.25f : 1;
        const float before = plain.state().qmf_output[2][slot][7].im;
        EXPECT_EQ(scaled.state().qmf_output[2][slot][7].im, std::clamp(before * gain, -1.0f, 1.0f))
            << slot;
    }
}

// Runs the same frames through a float player and an integer rig and compares the second frame. A
// tolerance of 0.5 allows for rounding to the nearest step and no more. `stride` is the distance
// between samples of one channel: 1 for planar, 16 for sixteen interleaved channels.
template <class Sample>
void expect_pcm_format(uint32_t data_type, uint64_t stride, double full_scale)
{
    const Channels bed = noise_bed(6, 2);
    ObjectPlayer reference(ObjectPath::pcm, bed);
    ObjectRig rig(ObjectPath::pcm);
    rig.state().pcm_output.stride = stride;
    rig.pcm_out.data_type = data_type;
    for (const int frame : {0, 1}) {
        const ObjectInput input{joc_copies({0, 1, 2}, frame), oamd_with(0xF, {})};
        reference.play(input);
        rig.process(bed, frame * kFrame, input);
    }
    ASSERT_EQ(rig.pcm_out.stride, stride);
    for (size_t channel = 0; channel < 16; ++channel) {
        const auto* samples = static_cast<const Sample*>(rig.pcm_out.data[channel]);
        for (size_t i = 0; i < kFrame; ++i) {
            ASSERT_NEAR(samples[i * stride], reference.came_with(channel, 1)[i] * full_scale, 0.5);
        }
    }
}

TEST(ObjectDecoder, ConvertsPlanarAndInterleavedPcm)
{
    for (const uint64_t stride : {1, 16}) {
        expect_pcm_format<int16_t>(TQS_DATA_INT16, stride, 0x1p15);
        expect_pcm_format<int32_t>(TQS_DATA_INT32, stride, 0x1p31);
    }
    // A sample type that is not supported leaves the caller without an output pointer.
    ObjectRig rig(ObjectPath::pcm);
    rig.pcm_out.data_type = TQS_DATA_INT64;
    rig.process({}, 0, {});
    EXPECT_EQ(rig.pcm_out.data[0], nullptr);
}

TEST(ObjectDecoder, RefusesWhatItCannotRender)
{
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0}, {3, 0}, {omc::kObjectModePcm, omc::kObjectRenderMask}, {omc::kObjectModeQmf, 0xF}};
    // Opening is tried even after the size query has refused, and with real memory, so that the
    // failure comes from the mode and mask.
    GuardedMemory memory(1 << 17);
    for (const auto& [mode, mask] : cases) {
        size_t size = 0;
        EXPECT_EQ(omc::zep_omc_int_jocd_query_mem(mode, 1, mask, size, size, size, size),
                  omc::kJocdQueryRefused);
        omc::jocd_ctx ctx{.object_mode = mode};
        void* cursor = memory.data();
        EXPECT_EQ(omc::zep_omc_int_jocd_open(ctx, 1, mask, cursor, memory.data()),
                  omc::kJocdFailed);
    }
}

}  // namespace
}  // namespace test
