#include <thread>

#include "tests/component/component_rig.h"
#include "tests/support/measure.h"
#include "tests/support/stream/object_stream.h"
#include "tests/support/stream/stock_streams.h"

namespace test {
namespace {

using ComponentAudio = ComponentTest;

constexpr size_t kSettling = 2 * kSliceLength;
enum Coded { kL, kC, kR, kLs, kRs };

void expect_plays(const Signal& output, const Signal& expected)
{
    const Match found = match(output, expected, kComponentDelay, kSettling);
    EXPECT_NEAR(found.gain, kComponentGain, 0.005);
    EXPECT_LT(found.residual_db, -50);
}

TEST_F(ComponentAudio, HdmiSinkGetsEveryChannelInPlaceAtTheStreamsRate)
{
    connectHdmi(6);
    for (const Syntax syntax : {Syntax::ac3, Syntax::eac3}) {
        for (const int rate : {48000, 44100, 32000}) {
            SCOPED_TRACE(rate);
            const Frames frames = programme_frames(
                {.syntax = syntax, .acmod = 7, .lfe = true, .kbps = 448, .sample_rate = rate}, 10);
            host::Codec codec = started();
            const Playback out = play(codec, frames);
            ASSERT_EQ(out.format, (host::AudioFormat{uint32_t(rate), 6}));
            ASSERT_EQ(out.pcm.size(), 9 * kSliceLength * 6);

            const Channels ideal = ideal_decode(frames);
            for (const auto& [position, coded] :
                 {std::pair{0, kL}, {1, kR}, {2, kC}, {4, kLs}, {5, kRs}}) {
                expect_plays(out.channel(position), ideal[coded]);
            }
            EXPECT_GT(rms(out.channel(3)), 0);
        }
    }
}

TEST_F(ComponentAudio, WithPostProcessingOffSurroundIsFoldedToStereo)
{
    const Frames frames = programme_frames({.acmod = 7, .lfe = true, .kbps = 640}, 10);
    host::Codec codec = started({{kJovState, 0}});
    const Playback out = play(codec, frames);
    ASSERT_EQ(out.format.channelCount, 2u);

    const Channels ideal = ideal_decode(frames);
    const Signal centre = scaled(ideal[kC], 0.707);
    expect_plays(out.channel(0), mixed(mixed(ideal[kL], centre), ideal[kLs]));
    expect_plays(out.channel(1), mixed(mixed(ideal[kR], centre), ideal[kRs]));
}

// A sink whose count has no layout of its own gets the largest that fits it, stereo at least.
TEST_F(ComponentAudio, ChannelCountIsTheSinksLayoutCappedByTheStreams)
{
    struct Case {
        const char* stream;
        int sink;
        uint32_t channels;
    };
    for (const Case& c : {Case{"eac3-7.1", 8, 8},
                          {"eac3-7.1", 6, 6},
                          {"eac3-5.1", 8, 6},
                          {"eac3-2.0", 6, 2},
                          {"objects", 8, 6},
                          {"eac3-7.1", 0, 2},
                          {"eac3-7.1", 1, 2},
                          {"eac3-7.1", 3, 2},
                          {"eac3-7.1", 4, 2},
                          {"eac3-7.1", 5, 2},
                          {"eac3-7.1", 7, 6},
                          {"eac3-7.1", 16, 8},
                          {"eac3-5.1", 7, 6}}) {
        connectHdmi(c.sink);
        host::Codec codec = started();
        const Playback out = play(codec, stock_stream(c.stream, 0.2));
        EXPECT_EQ(out.format.channelCount, c.channels) << c.stream << " to " << c.sink;
        EXPECT_GT(rms(out.channel(1)), 0.001) << c.stream;
    }
}

TEST_F(ComponentAudio, AnObjectThatMovesFromLeftToRightIsHeardToDoSo)
{
    constexpr size_t kLength = 48000, kFifth = kLength / 5;
    const auto leftToRight = [](double seconds) { return OamdObject{.x = std::min(seconds, 1.0)}; };
    host::Codec codec = started();
    const Playback out = play(
        codec,
        write_object_stream({.objects = {{.audio = noise(kLength, 0.05), .path = leftToRight}}}));
    EXPECT_TRUE(log.contains("input channel mask 0xC003F"));

    const Signal left = out.channel(0), right = out.channel(1);
    const auto balance_db = [&](size_t fifth) {
        const auto level = [&](Samples side) {
            return rms(side.subspan(fifth * kFifth, kFifth / 2));
        };
        return to_db(level(right) / level(left));
    };
    EXPECT_LT(balance_db(0), -3);
    EXPECT_LT(balance_db(1), balance_db(2));
    EXPECT_LT(balance_db(2), balance_db(3));
    EXPECT_GT(balance_db(4), 3);
}

TEST_F(ComponentAudio, ObjectsAreRenderedOnlyWhereTheyCanBeVirtualized)
{
    const Bytes stream = stock_stream("objects", 0.15);
    for (const auto& [endpoint, isMono, renders] : {std::tuple{"speaker", "1", false},
                                                    {"headphone", "1", true},
                                                    {"miracast", "0", false},
                                                    {"none", "0", false}}) {
        device.set(endpoint);
        const ScopedProperty mono(platform::kMonoSpeakerProperty, isMono);
        log.clear();
        host::Codec codec = started();
        EXPECT_GT(rms(play(codec, stream).channel(0)), 0.001) << endpoint;
        EXPECT_EQ(log.contains("input channel mask 0xC003F"), renders) << endpoint;
    }
}

TEST_F(ComponentAudio, PcmDependsNeitherOnHowTheInputIsCutNorOnItsByteOrder)
{
    const Frames frames = programme_frames({}, 60);
    host::Codec reference = started();
    const Pcm expected = play(reference, frames).pcm;
    ASSERT_EQ(expected.size(), 59 * kSliceLength * 2);

    Bytes stream = joined(frames);
    for (const size_t bytesPerWork : {32768, 1001, 37}) {
        host::Codec codec = started();
        EXPECT_TRUE(play(codec, stream, bytesPerWork).pcm == expected) << bytesPerWork;
        for (size_t i = 0; i < stream.size(); i += 2) std::swap(stream[i], stream[i + 1]);
    }
}

TEST_F(ComponentAudio, EightComponentsAtOnceGiveThePcmOfOneAlone)
{
    const Bytes stream = stock_stream("objects", 0.4);
    host::Codec alone = started();
    const Pcm expected = play(alone, stream).pcm;

    std::vector<std::jthread> players;
    for (int i = 0; i < 8; ++i) {
        players.emplace_back([&] {
            host::Codec codec = started();
            codec.queue(std::span(stream).first(1), 0);
            codec.set("coded.bitrate", 768000);  // while the worker reads the parameter set
            codec.collect();
            EXPECT_TRUE(play(codec, std::span(stream).subspan(1)).pcm == expected);
        });
    }
}

}  // namespace
}  // namespace test
