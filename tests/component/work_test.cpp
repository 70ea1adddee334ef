#include <algorithm>
#include <ranges>

#include "tests/component/component_rig.h"
#include "tests/support/measure.h"
#include "tests/support/stream/stock_streams.h"
#include "tools/host/client/stream_span.h"
#include "zepdec/component.h"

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

    // Queues one frame a work, each stamped with its own time, and marks the last as the end.
    static std::vector<host::FinishedWork> play_to_the_end(host::Codec& codec,
                                                           std::span<const Frame> frames,
                                                           int64_t firstUs)
    {
        for (size_t i = 0; i < frames.size(); ++i) {
            codec.queue(frames[i].bytes, firstUs + static_cast<int64_t>(i) * kSliceUs,
                        i + 1 == frames.size());
        }
        std::vector<host::FinishedWork> works;
        for (size_t i = 0; i < frames.size(); ++i) works.push_back(codec.collect());
        return works;
    }

    static constexpr int64_t kSliceUs = 32'000;
    static constexpr size_t kHeldBack = kZepdecComponentDelay;
    static constexpr size_t kLastOverlap = 256;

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

// An output lies before its input by the decoding delay, and the first one also by the slice that
// waited. Later ones follow the samples before them, so that a burst of slices leaves no overlap
// and a stall no gap, but keep the gap of a slice that the input shows lost; a flush starts anew.
TEST_F(ComponentWork, EveryOutputIsStampedWhereItsInputAndTheSamplesBeforeItSay)
{
    constexpr int64_t kDelayUs = 72'020;
    const auto at = [](int64_t frame) { return 100'000 + frame * kSliceUs; };
    const auto bytes_of = [&](std::initializer_list<size_t> indices) {
        Bytes bytes;
        for (const size_t i : indices)
            bytes.insert(bytes.end(), frames[i].bytes.begin(), frames[i].bytes.end());
        return bytes;
    };
    const size_t half = frames[7].bytes.size() / 2;
    const Bytes first_half(frames[7].bytes.begin(), frames[7].bytes.begin() + half);
    Bytes rest(frames[7].bytes.begin() + half, frames[7].bytes.end());
    rest.insert(rest.end(), frames[8].bytes.begin(), frames[8].bytes.end());
    struct Step {
        Bytes bytes;
        int64_t inputUs;
        bool endsStream;
        int64_t outputUs;  // -1: no output
        size_t samples;
    };
    const Step steps[]{
        {bytes_of({0}), at(0), false, -1, 0},
        {bytes_of({1}), at(1), false, at(1) - kDelayUs, kSliceLength},
        {bytes_of({2}), at(2), false, at(2) - kDelayUs, kSliceLength},
        {{}, 0, false, -1, 0},
        // Frame 3 is lost whole, sync word and all.
        {bytes_of({4}), at(4), false, at(4) - kDelayUs, kSliceLength},
        {bytes_of({5, 6}), at(5), false, at(5) - kDelayUs, 2 * kSliceLength},
        // Frame 7 comes in two works.
        {first_half, at(7), false, -1, 0},
        {rest, at(8), false, at(7) - kDelayUs, 2 * kSliceLength},
        // Stamped as early as the work before.
        {bytes_of({9}), at(8), false, at(9) - kDelayUs, kSliceLength},
        {{}, 0, true, at(10) - kDelayUs, kSliceLength + kHeldBack},
    };
    host::Codec codec = started();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.inputUs);
        codec.queue(step.bytes, step.inputUs, step.endsStream);
        const host::FinishedWork work = codec.collect();
        EXPECT_EQ(work.pcm().size(), 2 * step.samples);
        if (step.outputUs >= 0) {
            EXPECT_EQ(work.timestampUs, step.outputUs);
        }
    }

    flush(codec);
    EXPECT_TRUE(run_work(codec, frames[8].bytes, 5'000'000).pcm().empty());
    EXPECT_EQ(run_work(codec, frames[9].bytes, 5'000'000 + kSliceUs).timestampUs,
              5'000'000 + kSliceUs - kDelayUs);
    // Stamps never go below 0, where the delay would put the first outputs of a stream.
    host::Codec early = started();
    for (const Frame& frame : head) EXPECT_GE(run_work(early, frame.bytes, 0).timestampUs, 0);
}

// However many frames a work holds, and however many of the first ones failed, the first output
// is stamped where the stream's first slice came in, less the decoding delay, and every later one
// follows the samples before it: the slices that come out before the first one that the work
// began were begun by earlier works.
TEST_F(ComponentWork, AnyCountOfFramesAWorkIsStampedWhereItsSamplesLie)
{
    constexpr int64_t kFirstUs = 1'000'000;
    constexpr int64_t kDelayUs = kZepdecComponentDelay * 1'000'000 / 48'000;
    constexpr size_t kPayloadByte = 200;
    for (const size_t per_work : {1, 2, 3}) {
        for (const size_t damaged : {0, 1, 2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << per_work << " a work, " << damaged << " damaged");
            Frames stream = programme_frames({.acmod = 7, .kbps = 320}, 12);
            for (size_t i = 0; i < damaged; ++i) stream[i].bytes[kPayloadByte] ^= 1;
            host::Codec codec = started();
            int64_t expectedUs = kFirstUs - kDelayUs;
            for (size_t first = 0; first < stream.size(); first += per_work) {
                Bytes bytes;
                for (size_t i = first; i < std::min(first + per_work, stream.size()); ++i)
                    bytes.insert(bytes.end(), stream[i].bytes.begin(), stream[i].bytes.end());
                const host::FinishedWork work =
                    run_work(codec, bytes, kFirstUs + static_cast<int64_t>(first) * kSliceUs);
                if (work.pcm().empty()) continue;
                EXPECT_EQ(work.timestampUs, expectedUs) << first;
                expectedUs += static_cast<int64_t>(work.pcm().size() / 2 / kSliceLength) * kSliceUs;
            }
        }
    }
}

// The last slice of a stream and what the decoder and the post-processor hold back of it play
// with the work that ends it, so that of a stream of one frame too the host keeps exactly the
// samples of a plain decode of it, in their places. So they do where the next-to-last frame's
// header took a hit in its size, and claims more than the rest of the stream: the end shows then
// that the last frame lay in what it claimed, and that frame is one of the stream's slices, not
// one of those that carry what is held back.
TEST_F(ComponentWork, TheEndOfAStreamPlaysWholeAndTheHostKeepsTheStreamsSamples)
{
    // In the third byte, the highest bit of E-AC-3's 11-bit frame size: 1024 words more.
    constexpr uint8_t kHighFrameSizeBit = 0x04;
    connectHdmi(6);
    enum Coded { kL, kC, kR, kLs, kRs };
    for (const auto& [count, hides_the_last] :
         {std::pair{size_t{1}, false}, {size_t{12}, false}, {size_t{12}, true}}) {
        SCOPED_TRACE(testing::Message() << count << (hides_the_last ? ", hidden" : ""));
        Frames stream = programme_frames({.acmod = 7, .lfe = true, .kbps = 448}, count);
        if (hides_the_last) stream[count - 2].bytes[2] ^= kHighFrameSizeBit;
        host::Codec codec = started();
        host::StreamSpan span;
        span.end(host::StreamSpan::kFirstInputUs + static_cast<int64_t>(count) * kSliceUs);
        Playback all, kept;
        for (const host::FinishedWork& work :
             play_to_the_end(codec, stream, host::StreamSpan::kFirstInputUs)) {
            all.add(work);
            if (!span.hasBegun() && !work.pcm().empty()) span.begin(work);
            const auto pcm = span.within(work);
            kept.pcm.insert(kept.pcm.end(), pcm.begin(), pcm.end());
            kept.format = work.format;
        }
        EXPECT_EQ(all.pcm.size(), (count * kSliceLength + kHeldBack) * 6);
        ASSERT_EQ(kept.pcm.size(), count * kSliceLength * 6);

        const Channels ideal = ideal_decode(stream);
        // The overlap of the last block, after which the component plays silence, and which the
        // host leaves out: a plain decode has it only when one more frame follows.
        Frames silent_end = stream;
        for (Spectrum& block : silent_end.emplace_back(stream.back()).decoded | std::views::join)
            std::ranges::fill(block, 0.0);
        Channels ringing = ideal_decode(silent_end);
        for (Signal& channel : ringing) channel.resize(count * kSliceLength + kLastOverlap);
        for (const auto& [position, coded] :
             {std::pair{0, kL}, {1, kR}, {2, kC}, {4, kLs}, {5, kRs}}) {
            // The end, which the held-back samples carry, as well as the rest, which a concealed
            // frame does not match.
            if (!hides_the_last) {
                const size_t settling = count == 1 ? 0 : 2 * kSliceLength;
                const Match found = match(kept.channel(position), ideal[coded], 0, settling);
                EXPECT_NEAR(found.gain, kComponentGain, 0.005) << position;
                EXPECT_LT(found.residual_db, -50) << position;
            }
            // After the overlap with the concealed frame.
            const size_t last = (count - 1) * kSliceLength + (hides_the_last ? kLastOverlap : 0);
            const Match end = match(all.channel(position), ringing[coded], kComponentDelay, last);
            EXPECT_LT(end.residual_db, -50) << position;
        }
    }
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
        // The slice that its input completes, the last one, and what the decoder held back.
        const size_t slices = withInput ? 2 : 1;
        EXPECT_EQ(last.pcm().size(), 2 * (slices * kSliceLength + kHeldBack));
        EXPECT_EQ(run_work(codec, frames[5].bytes).result, C2_BAD_VALUE);
        flush(codec);
    }
    // Bytes that hold no stream end with nothing.
    codec.queue(Bytes(3000, 0x5A), 0, /*endOfStream=*/true);
    const host::FinishedWork junk = codec.collect();
    EXPECT_TRUE(junk.endOfStream);
    EXPECT_EQ(junk.result, C2_OK);
    EXPECT_TRUE(junk.pcm().empty());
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
