// From the bytes of a signed stream to its objects and speakers.
#include <gtest/gtest.h>

#include "decoder/metadata/extract/extractor.h"
#include "tests/decoder/objects/player.h"
#include "tests/support/measure.h"
#include "tests/support/stream/core_decoder.h"
#include "tests/support/stream/demo_scene.h"
#include "tests/support/stream/stock_streams.h"

namespace test {
namespace {

using omc::ObjectOutput;
using omc::ObjectStatus;

constexpr size_t kStreamDelay = 256 + kObjectDelay;

// The core, the extractor and the object decoder in a row.
class StreamPlayer {
public:
    explicit StreamPlayer(ObjectPath path) : player(path, {})
    {
        omc::zep_omc_int_pymd_init(*extractor_, memory_.data(), 0, dynamic_.data());
    }

    ObjectReport play(const Bytes& frame)
    {
        front_.run(frame);
        const auto found =
            omc::zep_omc_int_pymd_process(*front_.fed, front_.frame, *extractor_, {});
        core_.run();
        player.bed = in_bed_order(core_.pcm);
        if (found == omc::PymdStatus::error)
            return player.play({.status = ObjectStatus::unsuitable});
        if (found == omc::PymdStatus::none) return player.play({});
        return player.play({payload(omc::kPayloadIdJoc), payload(omc::kPayloadIdOamd)});
    }

    ObjectPlayer player;

private:
    static size_t memory_size()
    {
        uint64_t size = 0;
        omc::zep_omc_int_pymd_query_mem(size);
        return size;
    }

    std::optional<Bytes> payload(uint64_t id) const
    {
        const omc::pym_payload* found = omc::find_payload(*extractor_->md_set, id);
        if (found == nullptr) return {};
        return Bytes(found->data().begin(), found->data().end());
    }

    CoreFrontEnd front_;
    CoreOutput core_{front_};
    std::unique_ptr<omc::pymd_ctx> extractor_ = std::make_unique<omc::pymd_ctx>();
    GuardedMemory memory_{memory_size()};
    GuardedMemory dynamic_{omc::kPymdDynamicBytes};
};

TEST(ObjectStream, TheDemoComesApartIntoItsFifteenObjects)
{
    StreamPlayer stream(ObjectPath::pcm);
    for (const Bytes& frame : split_into_frames(stock_stream("objects", 1.2))) {
        ASSERT_EQ(frame.size(), 3072u);
        const ObjectReport report = stream.play(frame);
        ASSERT_EQ(report.status, ObjectStatus::ok);
        ASSERT_EQ(report.oamd_result, omc::kOamdAccepted);
    }
    const ObjectScene scene = demo_scene(57600);
    for (size_t channel = 0; channel < 16; ++channel) {
        const Signal& source = channel == 0 ? scene.lfe : scene.objects[channel - 1].audio;
        // Weights in steps of 0.1 allow no more.
        EXPECT_LT(error_db(after(stream.player.pcm[channel], kStreamDelay), source), -24)
            << channel;
    }
}

TEST(ObjectStream, AMovingObjectCrossesTheFrontInTime)
{
    constexpr size_t kLength = 16 * kFrame;
    const auto path = [](double seconds) { return OamdObject{.x = seconds * 48000 / kLength}; };
    const Signal source = programme(kLength, 0);
    StreamPlayer stream(ObjectPath::rendered);
    for (const Frame& frame : write_object_stream({.objects = {{source, path}}})) {
        EXPECT_EQ(stream.play(frame.bytes).kind, ObjectOutput::rendered);
    }
    // Halfway from L to C, at C, and halfway on to R.
    const std::array<double, 3> gains[] = {{0.707, 0, 0.707}, {0, 0, 1}, {0, 0.707, 0.707}};
    for (size_t quarter = 1; quarter <= 3; ++quarter) {
        const size_t first = kLength * quarter / 4 - 128;
        for (size_t speaker = 0; speaker < 3; ++speaker) {
            const Samples heard =
                after(stream.player.pcm[speaker], first + kStreamDelay).first(256);
            EXPECT_NEAR(match(heard, after(source, first), 0).gain, gains[quarter - 1][speaker],
                        0.05);
        }
    }
}

TEST(ObjectStream, AnotherKeyLeavesTheBed)
{
    const ObjectScene scene{.objects = {fixed_object(programme(3 * kFrame, 0), {.x = 0, .z = 1})}};
    const auto resign = [](StreamConfig& config, size_t) { config.emdf->key = Bytes(32, 0x5A); };
    StreamPlayer stream(ObjectPath::rendered);
    for (const Frame& frame : write_object_stream(scene, resign)) {
        const ObjectReport report = stream.play(frame.bytes);
        EXPECT_EQ(report.status, ObjectStatus::unsuitable);
        EXPECT_EQ(report.kind, ObjectOutput::channel_bed);
    }
    EXPECT_LT(error_db(after(stream.player.pcm[0], kStreamDelay), scene.objects[0].audio), -30);
}

// ---- Damage ----

void expect_sound_output(const ObjectPlayer& player)
{
    for (const Signal& channel : player.pcm) EXPECT_TRUE(all_finite(channel));
}

ObjectInput damaged_input(const ObjectScene& scene, size_t frame, Random& random)
{
    const auto sometimes = [&](int one_in) { return random.between(1, one_in) == 1; };
    ObjectInput input{scene_joc(scene, frame), scene_oamd(scene, frame)};
    // An extension leaves the length unchecked, so that damaged weights get played.
    if (sometimes(2)) (*input.joc)[1] |= 0x10;
    for (Bytes* bytes : {&*input.joc, &*input.oamd}) {
        if (sometimes(3)) *bytes = with_flipped_bits(*bytes, 4, random);
        if (sometimes(12)) *bytes = Bytes(bytes->begin(), bytes->begin() + random.between(0, 9));
    }
    if (sometimes(15)) input.joc.reset();
    if (sometimes(15)) input.oamd.reset();
    if (sometimes(15)) input.status = ObjectStatus::unsuitable;
    if (sometimes(15)) input.blocks = random.between(1, 3);
    if (sometimes(15)) input.bed_channels = 8;
    if (sometimes(4)) input.oamd_offset = random.between(0, 2000);
    return input;
}

TEST(ObjectStream, DamagedPayloadsLeaveFiniteAudioAndAWorkingDecoder)
{
    constexpr size_t kDamaged = 300;
    const ObjectScene scene = demo_scene(0);
    for (const ObjectPath path : kObjectPaths) {
        Random random(static_cast<uint64_t>(path));
        ObjectPlayer player(path, noise_bed(8, kDamaged + 6));
        for (size_t frame = 0; frame < kDamaged; ++frame) {
            ObjectScene some = scene;
            some.objects.resize(1 + frame / 4 % 15);
            player.play(damaged_input(some, frame, random));
        }
        const Bytes oamd = write_oamd({.updates = {{.objects = {{.x = 0}}}}, .bed = 0});
        for (int counter = 0; counter < 6; ++counter) player.play({joc_copies({1}, counter), oamd});
        expect_sound_output(player);
        const size_t last = player.pcm[0].size() - kFrame;
        EXPECT_LT(error_db(after(player.pcm[0], last), after(player.bed[1], last - kObjectDelay)),
                  -55);
    }
}

TEST(ObjectStream, DamagedContainersLeaveFiniteAudio)
{
    Random random(1);
    const Frames frames = write_object_stream(demo_scene(4 * kFrame));
    StreamPlayer stream(ObjectPath::rendered);
    for (size_t round = 0; round < 60; ++round) {
        const Frame& frame = frames[round % frames.size()];
        Bytes bytes = frame.bytes;
        if (round % 3 != 0) {
            const size_t bit =
                frame.skip_field_bit[0] + random.between(0, round % 2 == 0 ? 80 : 3000);
            bytes[bit / 8] ^= static_cast<uint8_t>(0x80 >> bit % 8);
            renew_crcs(bytes);
        }
        stream.play(bytes);
    }
    expect_sound_output(stream.player);
}

}  // namespace
}  // namespace test
