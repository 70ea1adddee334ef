#include <algorithm>

#include "tests/component/component_rig.h"
#include "tests/support/stream/stock_streams.h"

namespace test {
namespace {

using Fault = platform::HeapBlockPool::Fault;

class ComponentWork : public ComponentTest {
protected:
    ~ComponentWork() override { pool.provoke(Fault::none); }

    static void flush(host::Codec& codec)
    {
        C2WorkList flushed;
        ASSERT_EQ(codec.component().flush_sm(C2Component::FLUSH_COMPONENT, &flushed), C2_OK);
    }

    const Frames frames = programme_frames({.acmod = 7, .kbps = 320}, 14);
    const std::span<const Frame> head = std::span(frames).first(4);
    const std::span<const Frame> tail = std::span(frames).subspan(4);
    platform::HeapBlockPool& pool = *platform::HeapBlockPool::shared();
};

TEST_F(ComponentWork, FormatIsPublishedWithTheFirstOutputAndWithEveryChange)
{
    Frames stream = programme_frames({}, 3);
    for (const Frame& frame : programme_frames({.sample_rate = 44100}, 3)) stream.push_back(frame);

    host::Codec codec = started();
    std::vector<std::pair<size_t, uint32_t>> seen;
    for (const Frame& frame : stream) {
        const host::FinishedWork work = run_work(codec, frame.bytes);
        seen.emplace_back(work.formatUpdates, work.format.sampleRate);
    }
    EXPECT_EQ(seen,
              (decltype(seen){{0, 0}, {2, 48000}, {0, 48000}, {0, 48000}, {2, 44100}, {0, 44100}}));
    EXPECT_EQ(codec.get(C2_PARAMKEY_SAMPLE_RATE), 44100);
}

TEST_F(ComponentWork, TimestampsLagByTheDecodingDelayAndStayPositive)
{
    host::Codec codec = started();
    EXPECT_TRUE(run_work(codec, frames[0].bytes).pcm().empty());
    EXPECT_EQ(run_work(codec, frames[1].bytes, 50'000).timestampUs, 0);
    EXPECT_EQ(run_work(codec, frames[2].bytes, 1'000'000).timestampUs, 1'000'000 - 72'020);
    EXPECT_EQ(run_work(codec, {}, 123).timestampUs, 123);
}

TEST_F(ComponentWork, FlushMutesAndThenFadesIn)
{
    host::Codec unflushed = started();
    play(unflushed, head);
    Pcm expected = play(unflushed, tail).pcm;
    constexpr int kMuted = 8448, kFade = 256;
    for (int i = 0; i < 2 * (kMuted + kFade); ++i) {
        expected[i] = static_cast<int16_t>(expected[i] * std::max(i / 2 - kMuted, 0) / kFade);
    }

    host::Codec codec = started();
    play(codec, head);
    flush(codec);
    EXPECT_TRUE(play(codec, tail).pcm == expected);
}

TEST_F(ComponentWork, AFlushHandsBackExactlyTheWorksThatWereNotBegun)
{
    host::Codec codec = started();
    for (const Frame& frame : frames) codec.queue(frame.bytes, 0);
    C2WorkList flushed;
    ASSERT_EQ(codec.component().flush_sm(C2Component::FLUSH_COMPONENT, &flushed), C2_OK);
    for (size_t done = flushed.size(); done < frames.size(); ++done) {
        EXPECT_EQ(codec.collect().timestampUs, 0);
    }
    EXPECT_EQ(run_work(codec, {}, 123).timestampUs, 123);
}

TEST_F(ComponentWork, EndOfStreamIsPassedOnAndRefusesWorkUntilAFlush)
{
    host::Codec codec = started();
    for (const bool withInput : {false, true}) {
        play(codec, head);
        codec.queue(withInput ? frames[4].bytes : Bytes(), 0, /*endOfStream=*/true);
        const host::FinishedWork last = codec.collect();
        EXPECT_TRUE(last.endOfStream);
        EXPECT_EQ(last.pcm().size(), withInput ? 2 * kSliceLength : 0);
        EXPECT_EQ(run_work(codec, frames[5].bytes).result, C2_BAD_VALUE);
        flush(codec);
    }
}

TEST_F(ComponentWork, ASinkChangeToACountWithoutItsOwnLayoutPlaysTheLargestThatFits)
{
    connectHdmi(6);
    host::Codec codec = started();
    EXPECT_EQ(play(codec, head).format.channelCount, 6u);
    connectHdmi(5);
    const Playback stereo = play(codec, tail);
    EXPECT_EQ(stereo.format, (host::AudioFormat{48000, 2}));
    EXPECT_EQ(stereo.pcm.size(), tail.size() * kSliceLength * 2);
}

TEST_F(ComponentWork, ANewSinkLowersTheChannelCountButNeverRaisesIt)
{
    connectHdmi(6);
    host::Codec codec = started();
    EXPECT_EQ(play(codec, head).format.channelCount, 6u);
    device.set("headphone");
    EXPECT_EQ(run_work(codec, frames[4].bytes).format.channelCount, 2u);
    connectHdmi(6);
    EXPECT_EQ(run_work(codec, frames[5].bytes).pcm().size(), 2 * kSliceLength);
}

TEST_F(ComponentWork, EveryStartIsLikeTheFirst)
{
    host::Codec codec = started({{kProfileIndex, 1}});
    C2Component& component = codec.component();
    const Pcm first = play(codec, frames).pcm;
    for (const auto halt : {&C2Component::stop, &C2Component::reset}) {
        ASSERT_EQ((component.*halt)(), C2_OK);
        ASSERT_EQ(component.start(), C2_OK);
        EXPECT_TRUE(play(codec, frames).pcm == first);
    }
}

TEST_F(ComponentWork, CallsOutOfOrderAreRefused)
{
    host::Codec codec(library);
    C2Component& component = codec.component();
    C2WorkList none;
    EXPECT_EQ(component.queue_nb(&none), C2_BAD_STATE);
    EXPECT_EQ(component.stop(), C2_BAD_STATE);
    EXPECT_EQ(component.reset(), C2_OK);
    EXPECT_EQ(component.start(), C2_OK);
    EXPECT_EQ(component.start(), C2_BAD_STATE);

    EXPECT_EQ(component.drain_nb(C2Component::DRAIN_COMPONENT_WITH_EOS), C2_OK);
    EXPECT_EQ(component.drain_nb(C2Component::DRAIN_CHAIN), C2_OK);
    EXPECT_EQ(codec.collect().result, C2_OMITTED);

    for (const Frame& frame : frames) codec.queue(frame.bytes, 0);
    EXPECT_EQ(component.release(), C2_OK);
    EXPECT_EQ(component.release(), C2_OK);
    EXPECT_EQ(component.start(), C2_BAD_STATE);
}

TEST_F(ComponentWork, BlockFailuresFailOneWorkAndLatchNothing)
{
    host::Codec codec = started();
    for (const auto& [fault, result] :
         {std::pair{Fault::fetch_fails, C2_NO_MEMORY}, {Fault::mapping_fails, C2_CORRUPTED}}) {
        pool.provoke(fault);
        EXPECT_EQ(run_work(codec, frames[0].bytes).result, result);
        pool.provoke(Fault::none);
        EXPECT_FALSE(play(codec, head).pcm.empty());
    }

    C2WorkList unreadable;
    C2Work& queued = *unreadable.emplace_back(std::make_unique<C2Work>());
    queued.worklets.push_back(std::make_unique<C2Worklet>());
    queued.input.buffers = {
        C2Buffer::CreateLinearBuffer(C2LinearBlock(8, C2_NOT_FOUND).share(0, 8))};
    ASSERT_EQ(codec.component().queue_nb(&unreadable), C2_OK);
    EXPECT_EQ(codec.collect().result, C2_CORRUPTED);

    // What fitted the first block is delivered even though no larger one is to be had.
    pool.provoke(Fault::fetch_fails, 73728 + 1);
    const host::FinishedWork work = run_work(codec, joined(frames));
    EXPECT_EQ(work.result, C2_NO_MEMORY);
    EXPECT_EQ(work.pcm().size(), 9 * kSliceLength * 2);
}

// Every way into a stream that no frame vouches for: junk or a false header before it, bits
// flipped in the sample rate codes of its first frames, and tune-ins at random bytes. None may fail
// a work or publish a format other than the stream's.
TEST_F(ComponentWork, AStreamStartsWithTheFormatOfItsFirstSoundFrame)
{
    constexpr size_t kWorkBytes = 3000;
    constexpr size_t kPlayedBytes = 30'000;
    constexpr size_t kRateByte = 4;
    connectHdmi(8);
    Random random(11);
    for (const std::string_view kind : {"eac3-2.0", "eac3-7.1", "objects"}) {
        SCOPED_TRACE(kind);
        const Bytes stream = stock_stream(kind, 2);
        const auto format_of = [&](std::span<const uint8_t> bytes) {
            bytes = bytes.first(std::min(bytes.size(), kPlayedBytes));
            host::Codec codec = started();
            host::AudioFormat format;
            for (; !bytes.empty(); bytes = bytes.subspan(std::min(kWorkBytes, bytes.size()))) {
                const host::FinishedWork work =
                    run_work(codec, bytes.first(std::min(kWorkBytes, bytes.size())));
                EXPECT_EQ(work.result, C2_OK);
                if (work.pcm().empty()) continue;
                EXPECT_TRUE(format == host::AudioFormat{} || work.format == format);
                format = work.format;
            }
            return format;
        };
        const host::AudioFormat clean = format_of(stream);

        std::vector<Bytes> starts;
        starts.push_back(junk_with_false_headers(20'000, random));
        starts.push_back({0x0B, 0x77, 0x00, 0xFF, 0xCF, 0x80, 0x00, 0x00});  // a reduced rate
        for (Bytes& before : starts) before.insert(before.end(), stream.begin(), stream.end());
        Bytes flipped = stream;
        const size_t second = ((flipped[2] & 7U) << 9 | size_t{flipped[3]} << 1) + 2;
        flipped[kRateByte] ^= 0xC0;
        flipped[second + kRateByte] ^= 0x40;
        starts.push_back(flipped);
        // The first frame fails its CRC with its header intact.
        Bytes lost_first = stream;
        lost_first[second - 1] ^= 0xFF;
        starts.push_back(lost_first);
        for (int i = 0; i < 30; ++i) {
            const auto offset = static_cast<size_t>(random.between(0, 20'000));
            starts.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(offset), stream.end());
        }
        for (const Bytes& start : starts) {
            EXPECT_EQ(format_of(start), clean) << start.size() << " bytes";
        }
    }
}

TEST_F(ComponentWork, BytesThatHoldNoStreamGiveNoOutputAndFailNoWork)
{
    Random random(12);
    host::Codec codec = started();
    const Bytes junk = junk_with_false_headers(200'000, random);
    for (size_t at = 0; at < junk.size(); at += 4096) {
        const host::FinishedWork work =
            run_work(codec, std::span(junk).subspan(at, std::min<size_t>(4096, junk.size() - at)));
        EXPECT_EQ(work.result, C2_OK);
        EXPECT_TRUE(work.pcm().empty());
    }
}

}  // namespace
}  // namespace test
