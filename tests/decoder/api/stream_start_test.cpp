// The start of a stream: junk, a tune-in part-way through a frame, and damage before the first
// sound frame.
#include <cmath>

#include "tests/decoder/api/decoder_rig.h"

namespace test {
namespace {

constexpr size_t kFscodBit = 32;
constexpr size_t kPayloadBit = 400;

struct Stream {
    const char* name;
    Frames frames;  // in stream order
    omc_init_params params;
};

std::vector<Stream> streams()
{
    const Frames core = tone_frames(kStream5_1, 10);
    const Frames rear = tone_frames(dependent_stream(0x1A00, 6), 10, 6);
    Frames wide;
    for (size_t i = 0; i < core.size(); ++i) wide.insert(wide.end(), {core[i], rear[i]});
    return {{"E-AC-3 5.1", core, with_outputs({6})},
            {"AC-3 2.0", tone_frames({.syntax = Syntax::ac3, .acmod = 2, .kbps = 192}, 10),
             with_outputs({6})},
            {"E-AC-3 7.1", wide, with_outputs({8})}};
}

Bytes after(const Bytes& before, const Frames& frames)
{
    Bytes bytes = before;
    const Bytes stream = joined(frames);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    return bytes;
}

// 16-bit PCM, as a WAV file holds it.
Bytes pcm_bytes(size_t samples)
{
    Bytes bytes;
    for (size_t i = 0; i < samples; ++i) {
        const auto sample = static_cast<int16_t>(12000 * std::sin(0.031 * static_cast<double>(i)));
        bytes.insert(bytes.end(),
                     {static_cast<uint8_t>(sample), static_cast<uint8_t>(sample >> 8)});
    }
    return bytes;
}

// Junk made of the stream's own header, as a broken muxer or a seek may leave it: the first
// `length` bytes of its first frame over and over.
Bytes own_headers(const Frames& frames, size_t length, size_t total)
{
    Bytes bytes;
    const Bytes& first = frames[0].bytes;
    while (bytes.size() + length <= total)
        bytes.insert(bytes.end(), first.begin(), first.begin() + length);
    return bytes;
}

// The headers that junk holds claim bytes that hold the next header, or end anywhere; a frame of
// the stream ends where the next one begins.
TEST(StreamStart, JunkBeforeAStreamLeavesNoTraceInItsOutput)
{
    // E-AC-3 at a reduced sample rate, which the decoder refuses, claiming 512 bytes.
    const Bytes false_header{0x0B, 0x77, 0x00, 0xFF, 0xCF, 0x80, 0x00, 0x00};
    Random random(23);
    const Bytes junk = junk_with_false_headers(100'000, random);
    for (const Stream& stream : streams()) {
        Decoder clean(stream.params);
        clean.play_to_end(joined(stream.frames));
        const Bytes& first = stream.frames[0].bytes;
        const Bytes half_frame(first.begin(), first.begin() + first.size() / 2);
        for (const Bytes& before :
             {junk, false_header, pcm_bytes(20'000), own_headers(stream.frames, 7, 4095),
              own_headers(stream.frames, 8, 4095), own_headers(stream.frames, 8, 100),
              half_frame}) {
            SCOPED_TRACE(testing::Message() << stream.name << ", " << before.size() << " bytes");
            Decoder decoder(stream.params);
            decoder.play_to_end(after(before, stream.frames));
            ASSERT_EQ(decoder.slices.size(), clean.slices.size());
            EXPECT_TRUE(decoder.pcm == clean.pcm);
        }
    }
}

// Between streams and after them, where the stream is known, its own headers over and over are
// junk as well: they hold no audio, nor any frame that passes its CRC.
TEST(StreamStart, JunkBetweenAndAfterStreamsAddsNoSlice)
{
    const auto concatenated = [](std::initializer_list<Bytes> parts) {
        Bytes bytes;
        for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
        return bytes;
    };
    for (const Stream& stream : streams()) {
        const Bytes frames = joined(stream.frames);
        Decoder once(stream.params);
        once.play_to_end(frames);
        Decoder twice(stream.params);
        twice.play_to_end(concatenated({frames, frames}));
        for (const size_t length : {7, 8, 20}) {
            SCOPED_TRACE(testing::Message() << stream.name << ", headers of " << length);
            const Bytes junk = own_headers(stream.frames, length, 100'000);
            Decoder between(stream.params);
            between.play_to_end(concatenated({frames, junk, frames}));
            EXPECT_EQ(between.slices.size(), twice.slices.size());
            EXPECT_TRUE(between.pcm == twice.pcm);
            Decoder trailing(stream.params);
            trailing.play_to_end(concatenated({frames, junk}));
            EXPECT_EQ(trailing.slices.size(), once.slices.size());
            EXPECT_TRUE(trailing.pcm == once.pcm);
        }
    }
}

TEST(StreamStart, BytesThatHoldNoStreamGiveNoAudio)
{
    Random random(5);
    for (const Bytes& bytes : {junk_with_false_headers(300'000, random), pcm_bytes(200'000),
                               own_headers(tone_frames(kStream5_1, 1), 8, 100'000)}) {
        Decoder decoder(with_outputs({6}));
        decoder.play_to_end(bytes);
        for (const omc_out_params& slice : decoder.slices) EXPECT_EQ(slice.blocks, 0u);
    }
}

// Frames that fail their CRC before the first sound one keep their time as lost frames in its
// format, however many there are and whether or not their dependent frames were damaged too; the
// layout of their slices is that of the first sound slice. Those whose header says otherwise are
// dropped.
TEST(StreamStart, DamageBeforeTheFirstSoundFramePlaysInItsFormatOrNotAtAll)
{
    struct Case {
        int damaged;  // of the first slices
        size_t bit;
        bool hits_dependent_frames;
        int lost_slices;
    };
    for (const Case& row : {Case{1, kPayloadBit, false, 0}, Case{6, kPayloadBit, false, 0},
                            Case{1, kPayloadBit, true, 0}, Case{7, kPayloadBit, true, 0},
                            Case{2, kFscodBit, false, 2}}) {
        for (const Stream& stream : streams()) {
            SCOPED_TRACE(testing::Message() << stream.name << ", " << row.damaged << " at bit "
                                            << row.bit << ", " << row.hits_dependent_frames);
            Decoder clean(stream.params);
            clean.play_to_end(joined(stream.frames));
            Frames frames = stream.frames;
            const int step = static_cast<int>(frames.size()) / 10;  // frames per slice
            const int hit = row.hits_dependent_frames ? step : 1;
            for (int slice = 0; slice < row.damaged; ++slice) {
                for (int i = 0; i < hit; ++i) flip_bit(frames[slice * step + i], row.bit);
            }
            Decoder decoder(stream.params);
            decoder.play_to_end(joined(frames));
            ASSERT_EQ(decoder.slices.size(), clean.slices.size() - row.lost_slices);
            for (const omc_out_params& slice : decoder.slices) {
                EXPECT_EQ(slice.sample_rate, 48000u);
                EXPECT_EQ(slice.chanmap[0], clean.last().chanmap[0]);
            }
            EXPECT_EQ(tones_of(decoder.pcm[0]), tones_of(clean.pcm[0]));
        }
    }
}

// Where frames end is counted in bytes of the input, whatever the calls cut it into.
TEST(StreamStart, ADamagedStartKeepsItsTimeInAnyChunksAndByteOrder)
{
    Frames frames = tone_frames(kStream5_1, 12);
    for (size_t i = 0; i < 6; ++i) flip_bit(frames[i], kPayloadBit);
    for (const Bytes& stream : {joined(frames), byte_swapped(joined(frames))}) {
        for (const size_t chunk : {1, 7, 4096}) {
            Decoder decoder(with_outputs({6}));
            decoder.play(stream, chunk);
            EXPECT_EQ(decoder.slices.size(), frames.size() - 1) << chunk;
        }
    }
}

// Damage in the first slices of 7.1, in the cores and the rears in any mix, costs no more than
// the slices that cannot show their layout: no frame moves into a slice of its own.
TEST(StreamStart, EveryFrameOfA7_1StartStaysInItsSlice)
{
    const Stream wide = streams()[2];
    Decoder clean(wide.params);
    clean.play_to_end(joined(wide.frames));
    const auto check = [&](const std::vector<size_t>& damaged) {
        Frames frames = wide.frames;
        for (const size_t frame : damaged) flip_bit(frames[frame], kPayloadBit);
        Decoder decoder(wide.params);
        decoder.play_to_end(joined(frames));
        EXPECT_LE(decoder.slices.size(), clean.slices.size());
        EXPECT_LE(decoder.pcm[0][0].size(), clean.pcm[0][0].size());
        for (const omc_out_params& slice : decoder.slices) {
            EXPECT_TRUE(slice.written[0] == 0 || slice.chanmap[0] == clean.last().chanmap[0]);
        }
        return decoder.slices.size() == clean.slices.size();
    };
    // Frames 2k and 2k + 1 are the core and the rear of slice k.
    EXPECT_TRUE(check({0, 3}));
    EXPECT_TRUE(check({1, 2}));
    EXPECT_TRUE(check({0, 2, 3}));
    Random random(33);
    for (int seed = 0; seed < 300; ++seed) {
        std::vector<size_t> damaged;
        for (size_t frame = 0; frame < 8; ++frame) {
            if (random.between(0, 2) == 0) damaged.push_back(frame);
        }
        SCOPED_TRACE(testing::PrintToString(damaged));
        check(damaged);
    }
}

// The lost frames before it play after the stream has ended, one slice for each call that ends it.
TEST(StreamStart, LostFramesWhoseOnlySoundFrameIsTheLastPlayWhenTheStreamEnds)
{
    for (const Stream& stream : streams()) {
        if (stream.name == std::string_view("AC-3 2.0")) continue;
        SCOPED_TRACE(stream.name);
        Frames frames = stream.frames;
        const size_t step = frames.size() / 10;
        for (size_t i = 0; i < frames.size() - step; ++i) flip_bit(frames[i], kPayloadBit);
        Decoder decoder(stream.params);
        decoder.drain(joined(frames));
        ASSERT_EQ(decoder.slices.size(), 10u);
        for (const omc_out_params& slice : decoder.slices) EXPECT_EQ(slice.blocks, 6u);
        const Samples channel = decoder.pcm[0][0];
        EXPECT_EQ(peak(channel.first(9 * kSliceLength)), 0);
        EXPECT_GT(rms(channel.subspan(9 * kSliceLength + 256)), 0.01);
    }
}

// The sound frame that vouched for the stream may begin a slice that is no good: here it continues
// a set of blocks that began before it. The damaged frame behind it then has no sound header to
// stand in for its own.
TEST(StreamStart, AHeaderThatFailedItsCrcNeverSetsTheFormat)
{
    constexpr size_t kReducedRateBits = 0xC0;
    const Frames frames = tone_frames({.kbps = 384, .blocks = 2}, 12);
    Frame damaged = frames[2];
    damaged.bytes[4] ^= kReducedRateBits;
    Frames stream{frames[1], damaged};
    stream.insert(stream.end(), frames.begin() + 3, frames.end());
    Decoder decoder(with_outputs({6}));
    decoder.play_to_end(joined(stream));
    for (const omc_out_params& slice : decoder.slices) {
        EXPECT_TRUE(slice.blocks == 0 || slice.sample_rate == 48000) << slice.sample_rate;
    }
    EXPECT_EQ(tones_of(decoder.pcm[0])[1], 1);
}

TEST(StreamStart, ALostSyncWordCostsOnlyItsSlice)
{
    constexpr size_t kSyncBit = 3;
    for (const Stream& stream : streams()) {
        SCOPED_TRACE(stream.name);
        Decoder clean(stream.params);
        clean.play_to_end(joined(stream.frames));
        Frames frames = stream.frames;
        const size_t step = frames.size() / 10;
        flip_bit(frames[5 * step], kSyncBit);
        Decoder decoder(stream.params);
        decoder.play_to_end(joined(frames));
        EXPECT_EQ(decoder.slices.size(), clean.slices.size() - 1);
        EXPECT_EQ(decoder.input_results, std::vector<int32_t>{});
    }
}

}  // namespace
}  // namespace test
