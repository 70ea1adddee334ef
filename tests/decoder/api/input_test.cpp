// Framing, time slices, and recovery from damage.
#include <filesystem>
#include <fstream>

#include "decoder/api/input/history.h"
#include "decoder/api/input/mem_pool.h"
#include "tests/decoder/api/decoder_rig.h"
#include "tests/support/outside_streams.h"
#include "tests/support/stream/core_decoder.h"
#include "tests/support/stream/stock_streams.h"

namespace test {
namespace {

using Results = std::vector<int32_t>;

// In E-AC-3 the sync word (16 bits), strmtyp (2), substreamid (3) and frmsiz (11) come first, in
// AC-3 the sync word and crc1 (16 each). Both make 32, so one constant serves both syntaxes. In
// E-AC-3 numblkscod follows at 34 and acmod at 36.
constexpr size_t kFscodBit = 32;
// This is in byte 50, within the part that an AC-3 frame's first CRC covers, so a flip here fails
// the whole frame.
constexpr size_t kPayloadBit = 400;

// The garbage is 13 bytes long, so the frames start at an odd offset. Its last sync word has a
// size field of 1, which means (1 + 1) x 2 = 4 bytes, less than the header itself.
TEST(Framing, NeitherChunksNorByteOrderNorGarbageChangeTheAudio)
{
    // It ends with a sync word whose E-AC-3 frame would be shorter than its header.
    const Bytes garbage{1, 0x0B, 2, 0x77, 3, 4, 5, 0x0B, 0x77, 0, 1, 0, 0x80};
    for (const Syntax syntax : {Syntax::ac3, Syntax::eac3}) {
        const Bytes clean = joined(tone_frames({.syntax = syntax, .kbps = 384}, 50));
        Decoder reference(with_outputs({6}));
        reference.play(clean);
        // The other decodes are compared with this one, so it must first be shown to hold the
        // tones.
        ASSERT_EQ(tones_of(reference.pcm[0]),
                  (std::vector{0, 1, kSilent, kSilent, kSilent, kSilent}));

        for (const Bytes& frames : {clean, byte_swapped(clean)}) {
            Bytes stream = garbage;
            stream.insert(stream.end(), frames.begin(), frames.end());
            // Chunks of 1, 5 and 7 bytes split sync words and header fields between calls.
            for (const size_t chunk : {1, 5, 7, 4096}) {
                Decoder decoder(with_outputs({6}));
                decoder.play(stream, chunk);
                // play() does not end the stream, and a slice counts as complete once the next one
                // begins, so 50 frames give 49 slices.
                EXPECT_EQ(decoder.slices.size(), 49u);
                EXPECT_EQ(decoder.input_results, Results{});
                EXPECT_TRUE(decoder.pcm == reference.pcm) << chunk;
            }
        }
    }
}

// Streams of other encoders (see the independent-streams test), which our writer cannot have made
// easy to cut: every frame is found, whole and sound.
TEST(Framing, FindsEveryFrameOfStreamsFromOtherEncoders)
{
    const OutsideStreams outside = outside_streams();
    // The reason to skip is looked at first; a problem found after that fails the test instead of
    // passing for a skip.
    if (!outside.skip.empty()) GTEST_SKIP() << outside.skip;
    ASSERT_TRUE(outside.problem.empty()) << outside.problem;
    for (const std::filesystem::path& path : outside.streams) {
        SCOPED_TRACE(path.string());
        std::ifstream file(path, std::ios::binary);
        const Bytes stream{std::istreambuf_iterator<char>(file), {}};
        Decoder decoder(with_outputs({6}));
        decoder.play_to_end(stream);
        EXPECT_EQ(decoder.input_results, Results{});
        // The expected count comes from the tests' own splitter. It equals the number of slices as
        // long as a stream has one frame per slice, so a stream with several substreams does not
        // fit here.
        EXPECT_EQ(decoder.slices.size(), split_into_frames(stream).size());
        for (const omc_out_params& slice : decoder.slices) {
            ASSERT_EQ(slice.frame_status[0], ZEPI_OMC_FRAME_GOOD);
            ASSERT_EQ(slice.status[0], ZEPI_OMC_OK);
        }
    }
}

// The second play_to_end gets no input and must find nothing left: zero blocks, a good status, and
// no samples beyond the five slices.
TEST(Framing, EndingTheStreamPlaysTheLastSliceExactlyOnce)
{
    const Frames frames = tone_frames({}, 5);
    Bytes stream = joined(frames);
    // The input is either past a processed slice, or within a frame that never ends.
    for (const size_t loose_bytes : {0, 100}) {
        // The stream is not reset between rounds, but the first adds zero bytes, so the second
        // ends in exactly 100 bytes of a frame.
        stream.insert(stream.end(), frames[0].bytes.begin(), frames[0].bytes.begin() + loose_bytes);
        Decoder decoder(with_outputs({6}));
        decoder.play_to_end(stream);
        decoder.play_to_end({});
        EXPECT_EQ(decoder.last().blocks, 0u);
        EXPECT_EQ(decoder.last().status[0], ZEPI_OMC_OK);
        ASSERT_EQ(decoder.pcm[0][0].size(), 5u * kSliceLength);
        EXPECT_LT(max_difference(after(decoder.pcm[0][0], 32), ideal_decode(frames)[0]), 1e-6);
    }
}

// The bsid is in the top five bits of the sixth byte, so it takes six bytes to refuse a frame. The
// headers carry bsid 9; then, with bsid 8, the reserved sample rate code 3 (0xC0 >> 6); then frame
// size code 38, one past the last. Good frames follow directly, so skipping further would lose the
// first of them and leave one slice instead of two.
TEST(Framing, AnUnsupportedHeaderCostsOnlyItsSixBytes)
{
    const Bytes frames = joined(tone_frames({}, 3));
    for (Bytes stream : {Bytes{0x0B, 0x77, 0, 0, 0, 9 << 3}, Bytes{0x0B, 0x77, 0, 0, 0xC0, 8 << 3},
                         Bytes{0x0B, 0x77, 0, 0, 38, 8 << 3}}) {
        stream.insert(stream.end(), frames.begin(), frames.end());
        Decoder decoder(with_outputs({6}));
        decoder.play(stream);
        EXPECT_EQ(decoder.input_results, Results{ZEPI_OMC_ERR_BAD_FRAME});
        EXPECT_EQ(decoder.slices.size(), 2u);
    }
}

TEST(Framing, AFrameWhoseMixingDataOverrunTheirLengthPlaysWithAWarning)
{
    constexpr size_t kMixdata3eBit = 79;
    Frames frames = tone_frames({.metadata = {.mixing = MixingData{.dmixscl = 3}}}, 3);
    Decoder sound(with_outputs({6}));
    sound.play_to_end(joined(frames));

    flip_bit(frames[1], kMixdata3eBit);
    // Must come after the flip. With a stale CRC the frame would count as damaged and be
    // concealed, and the warning about its mixing data would not be what is tested.
    renew_crcs(frames[1].bytes);
    Decoder warned(with_outputs({6}));
    warned.play_to_end(joined(frames));
    EXPECT_EQ(warned.input_results, Results{ZEPI_OMC_WARN_HEADER});
    // The samples must match exactly, so the audio has to be read from its right place although
    // the mixing data do not fit.
    EXPECT_TRUE(warned.pcm == sound.pcm);
}

TEST(Framing, TheSecondInputIsRefusedWithoutDualInputAndTakesNoFrameBuffer)
{
    const Bytes stream = joined(tone_frames({}, 3));
    Decoder decoder(with_outputs({6}));
    // Both results start at -1, so the zeros expected below show that a refused call still writes
    // them.
    int32_t consumed = -1;
    int32_t complete = -1;
    EXPECT_EQ(zepi_omc_addbytes(decoder.instance(), stream.data(),
                                static_cast<int32_t>(stream.size()), 1, &consumed, &complete),
              ZEPI_OMC_ERR_UNAVAILABLE);
    EXPECT_EQ(consumed, 0);
    EXPECT_EQ(complete, 0);
    // The refused call offered the whole stream. Three slices without an error show that it left
    // nothing behind that the first input would miss or play twice.
    decoder.play_to_end(stream);
    EXPECT_EQ(decoder.input_results, Results{});
    EXPECT_EQ(decoder.slices.size(), 3u);
}

TEST(Framing, AQuickAccessCopyGivesWayToTheStream)
{
    // The dependent frame that opens the stream is watched but not decoded, so its copy holds a
    // frame buffer of its own, which the next slice needs.
    const StreamConfig rear = dependent_stream(0x1A00, 6);
    Bytes stream = tone_frames(rear, 1)[0].bytes;
    const Bytes slices = interleaved({tone_frames(kStream5_1, 4), tone_frames(rear, 4)});
    stream.insert(stream.end(), slices.begin(), slices.end());
    Decoder decoder(with_outputs({6}));
    decoder.set_process(ZEPI_OMC_CTL_WATCH_ID, 1);
    // Type 1 with substream 0 selects the dependent frames, and one of them opens the stream.
    decoder.set_process(ZEPI_OMC_CTL_WATCHSTRMTYP_ID, 1);
    decoder.set_process(ZEPI_OMC_CTL_WATCHSUBSTREAM_ID, 0);
    decoder.play_to_end(stream);
    EXPECT_EQ(decoder.input_results, Results{});
    // The opening frame has no core before it and adds no slice; the four pairs behind it make up
    // the count.
    EXPECT_EQ(decoder.slices.size(), 4u);
}

TEST(Framing, ShortFramesArePackedAndMustKeepTheirLengthWithinASet)
{
    for (const int blocks : {1, 2, 3}) {
        const StreamConfig main{.kbps = 384, .blocks = blocks};
        StreamConfig second = main;
        second.substreamid = 1;
        // Gives 24, 12 or 8 frames, so each length fills whole sets of six blocks.
        const int count = 24 / blocks;
        Decoder decoder(with_outputs({8, 6}, 1));
        decoder.play_to_end(interleaved({tone_frames(main, count), tone_frames(second, count, 2)}));
        // The first stream has tones 0 and 1 and the second 2 and 3, so index 1 tells the outputs
        // apart.
        EXPECT_EQ(tones_of(decoder.pcm[0])[1], 1);
        EXPECT_EQ(tones_of(decoder.pcm[1])[1], 3);
        const auto* base = static_cast<float*>(decoder.descriptors[0].data[0]);
        // Channels are packed at the length in use, not at that of a full slice. With two blocks,
        // channel 3 starts 3 x 2 = 6 blocks in, and output 1, behind eight channels, 8 x 2 = 16
        // blocks in.
        EXPECT_EQ(decoder.descriptors[0].data[3], base + 3 * blocks * kBlockLength);
        EXPECT_EQ(decoder.descriptors[1].data[0], base + 8 * blocks * kBlockLength);
    }

    Frames frames = tone_frames({.kbps = 384, .blocks = 2}, 6);
    // A one-block frame among two-block ones. Its slice is refused and adds no samples, so five
    // slices of two blocks remain.
    frames[1] = tone_frames({.kbps = 384, .blocks = 1}, 2)[1];
    Decoder decoder(with_outputs({6}));
    decoder.play_to_end(joined(frames));
    EXPECT_EQ(decoder.input_results, Results{ZEPI_OMC_ERR_INVALID_SLICE});
    EXPECT_EQ(decoder.pcm[0][0].size(), 5u * 2 * kBlockLength);
}

TEST(Recovery, ADamagedFrameIsConcealedInTheFormatOfTheLastGoodOne)
{
    struct Case {
        StreamConfig config;
        size_t bit;
        uint32_t status;
    };
    // Some flips make the header read as another format: the 44.1 kHz code 01 becomes the reserved
    // 11, the code for three blocks (10) that for one (00), and acmod 7 (111) becomes 5 (101). The
    // decoder must not take over such values. Byte 700 of the AC-3 frame lies behind the part that
    // its first CRC covers, which is why that status differs.
    const Case cases[]{
        {kStream5_1, kPayloadBit, ZEPI_OMC_FRAME_FAILED},
        {kStream5_1, kFscodBit + 1, ZEPI_OMC_FRAME_FAILED},
        {{.sample_rate = 44100}, kFscodBit, ZEPI_OMC_FRAME_FAILED},          // to the reserved code
        {{.kbps = 384, .blocks = 3}, kFscodBit + 2, ZEPI_OMC_FRAME_FAILED},  // numblkscod
        {kStream5_1, kFscodBit + 5, ZEPI_OMC_FRAME_FAILED},                  // acmod
        {{.syntax = Syntax::ac3}, kPayloadBit, ZEPI_OMC_FRAME_FAILED},
        {{.syntax = Syntax::ac3}, 8 * 700, ZEPI_OMC_FRAME_CRC2_FAILED},
    };
    for (const auto& [config, bit, status] : cases) {
        SCOPED_TRACE(bit);
        Frames frames = tone_frames(config, 12);
        flip_bit(frames[4], bit);
        Decoder decoder(with_outputs({6}));
        decoder.play_to_end(joined(frames));
        ASSERT_EQ(decoder.slices.size(), frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            const omc_out_params& slice = decoder.slices[i];
            EXPECT_EQ(slice.frame_status[0], i == 4 ? status : ZEPI_OMC_FRAME_GOOD);
            EXPECT_EQ(static_cast<int>(slice.blocks), config.blocks);
            EXPECT_EQ(slice.sample_rate, config.sample_rate);
            EXPECT_EQ(slice.main_acmod, config.acmod);
        }
        const size_t length = config.frame_length();
        // The window ends at 512 + 256 = 768 samples, the length of a three-block frame, so it
        // stays within frame 4 for the shortest config too.
        EXPECT_GT(rms(Samples(decoder.pcm[0][1]).subspan(4 * length + 512, 256)), 0.01);
        EXPECT_EQ(tones_of(decoder.pcm[0])[0], 0);
    }
}

TEST(Recovery, AnInvalidSliceIsDroppedAndTheNextOnesPlay)
{
    const Frames core = tone_frames(kStream5_1, 7);
    StreamConfig rear = dependent_stream(0x1A00, 6);
    // Made before rear changes its substreamid, so that these frames keep substream 0.
    Frames disordered = tone_frames(rear, 7, 6);
    // Dependent substream 1 before 0 breaks the order of substreams.
    rear.substreamid = 1;
    disordered[2].bytes = joined({tone_frames(rear, 1)[0], disordered[2]});
    Decoder decoder(with_outputs({8}));
    decoder.play_to_end(interleaved({core, disordered}));
    EXPECT_EQ(decoder.input_results, Results{ZEPI_OMC_ERR_INVALID_SLICE});
    // The refused slice is still reported, with no output written, so the count stays at seven and
    // index 2 finds it.
    ASSERT_EQ(decoder.slices.size(), 7u);
    EXPECT_EQ(decoder.slices[2].status[0], ZEPI_OMC_ERR_INVALID_SLICE);
    EXPECT_EQ(decoder.slices[2].written[0], 0u);
    EXPECT_EQ(tones_of(decoder.pcm[0]), (std::vector{0, 2, 1, 5, 6, 7, 8, 9}));
}

TEST(Recovery, ADamagedDependentFramePlaysOnlyOnceItsSubstreamHasShownItsChannels)
{
    const Frames core = tone_frames(kStream5_1, 7);
    const Frames rear = tone_frames(dependent_stream(0x1A00, 6), 7, 6);
    // The first slice's dependent frame is the only one that could tell its channels, so that
    // slice does not play; the stream's layout comes from the next one. Later damage is
    // concealed in that layout.
    for (const size_t damaged_slice : {0, 1}) {
        Frames damaged = rear;
        flip_bit(damaged[damaged_slice], kPayloadBit);
        Decoder decoder(with_outputs({8}));
        decoder.play_to_end(interleaved({core, damaged}));
        ASSERT_EQ(decoder.slices.size(), 7u);
        const bool is_first = damaged_slice == 0;
        EXPECT_EQ(decoder.input_results,
                  is_first ? Results{ZEPI_OMC_ERR_INVALID_SLICE} : Results{});
        EXPECT_EQ(decoder.slices[0].status[0], is_first ? ZEPI_OMC_ERR_INVALID_SLICE : ZEPI_OMC_OK);
        // Starts at 1 if the first slice was refused, since that one has no layout to compare.
        for (size_t i = is_first; i < decoder.slices.size(); ++i) {
            EXPECT_EQ(decoder.slices[i].chanmap[0], 0xFA01u | 0x200u) << i;
        }
        EXPECT_EQ(tones_of(decoder.pcm[0])[6], 8);
    }
}

// Per slice of output 0: how many differ from the clean decode, and the lowest level against it.
struct SliceComparison {
    int differing = 0;
    double lowest_db = 0;
};

// Both decodes must have the same channels and whole slices of equal total length. The caller
// asserts the sizes first, because subspan does not check its range.
SliceComparison compare_slices(const Decoder& clean, const Decoder& damaged)
{
    SliceComparison result;
    for (size_t start = 0; start < clean.pcm[0][0].size(); start += kSliceLength) {
        bool differs = false;
        double clean_power = 0;
        double damaged_power = 0;
        for (size_t channel = 0; channel < clean.pcm[0].size(); ++channel) {
            const Samples a = Samples(clean.pcm[0][channel]).subspan(start, kSliceLength);
            const Samples b = Samples(damaged.pcm[0][channel]).subspan(start, kSliceLength);
            // Equality is exact: one sample in one channel is enough, and the slice still counts
            // once.
            differs |= !std::ranges::equal(a, b);
            clean_power += rms(a) * rms(a);
            damaged_power += rms(b) * rms(b);
        }
        result.differing += differs;
        // A silent slice has no level to compare with. The 1e-12 keeps the logarithm finite if the
        // damaged slice is mute: against a clean power of 0.01 it gives -100 dB.
        if (clean_power > 1e-8) {
            result.lowest_db =
                std::min(result.lowest_db, 10 * std::log10((damaged_power + 1e-12) / clean_power));
        }
    }
    return result;
}

Bytes junk(Random& random, bool has_sync_word)
{
    Bytes bytes(40);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random.next());
    if (has_sync_word) {
        // The position is at most 38, because the second byte of the sync word goes to at + 1 and
        // there are 40 bytes.
        const auto at = static_cast<size_t>(random.between(0, 38));
        bytes[at] = 0x0B;
        bytes[at + 1] = 0x77;
    }
    return bytes;
}

TEST(Recovery, DamageCostsTheDamagedFrameOnlyAndKeepsTheTimeline)
{
    // An AC-3 frame cut late keeps its first section, which passes its CRC. A damaged first frame
    // has no good header before it.
    enum class Damage {
        every_second_from_the_start,
        first_frame,
        cut_short,
        cut_late,
        junk_with_sync_word,
        junk
    };
    const StreamConfig streams[]{kStream5_1, {.acmod = 2, .kbps = 384}, {.syntax = Syntax::ac3}};
    for (const StreamConfig& config : streams) {
        const Frames frames = tone_frames(config, 40);
        Decoder clean(with_outputs({6}));
        clean.play_to_end(joined(frames));
        for (const Damage damage :
             {Damage::every_second_from_the_start, Damage::first_frame, Damage::cut_short,
              Damage::cut_late, Damage::junk_with_sync_word, Damage::junk}) {
            SCOPED_TRACE(testing::Message()
                         << static_cast<int>(damage) << ", acmod " << config.acmod);
            // The fixed seed gives the same junk in each run, so a failure can be repeated.
            Random random(17);
            Bytes stream;
            for (size_t i = 0; i < frames.size(); ++i) {
                Bytes frame = frames[i].bytes;
                // Changing the last byte breaks the CRC but leaves the header and the length
                // readable.
                if (damage == Damage::every_second_from_the_start && i % 2 == 1)
                    frame.back() ^= 0xFF;
                if (damage == Damage::first_frame && i == 0) frame.back() ^= 0xFF;
                // The header still claims the full length, so the frame seems to reach into frame
                // 21, whose sync word must be found all the same.
                if (damage == Damage::cut_short && i == 20) frame.resize(frame.size() / 2);
                if (damage == Damage::cut_late && i == 20) frame.resize(frame.size() * 9 / 10);
                stream.insert(stream.end(), frame.begin(), frame.end());
                if (damage == Damage::junk_with_sync_word || damage == Damage::junk) {
                    Bytes bytes = junk(random, damage == Damage::junk_with_sync_word);
                    // Without a sync word of its own, it ends in half of one that reads with the
                    // next frame's first byte.
                    if (damage == Damage::junk) {
                        std::ranges::replace(bytes, 0x0B, 0x0C);
                        std::ranges::replace(bytes, 0x77, 0x76);
                        // Set after the replacements, which would turn it into 0x76. With the next
                        // frame's 0x0B it reads 0x77 0x0B, a sync word in swapped byte order that
                        // starts one byte early.
                        bytes.back() = 0x77;
                    }
                    stream.insert(stream.end(), bytes.begin(), bytes.end());
                }
            }
            Decoder damaged(with_outputs({6}));
            damaged.play_to_end(stream);
            // Whatever the damage, 40 frames must give as many samples as in the clean decode. The
            // comparison by slices relies on it.
            ASSERT_EQ(damaged.pcm[0].size(), clean.pcm[0].size());
            ASSERT_EQ(damaged.pcm[0][0].size(), clean.pcm[0][0].size());
            const SliceComparison comparison = compare_slices(clean, damaged);
            if (damage == Damage::every_second_from_the_start) {
                EXPECT_GT(comparison.lowest_db, -6);
            } else {
                const bool is_cut = damage == Damage::cut_short || damage == Damage::cut_late;
                // A lost frame may change its own slice and, through the overlap, the next. If the
                // frame behind a cut one were lost as well, that would make three. Junk between
                // whole frames must change nothing.
                EXPECT_LE(comparison.differing, is_cut || damage == Damage::first_frame ? 2 : 0);
            }
        }
    }
}

// The power per sample of output 0 over [start, start + length), all channels together.
double power_of(const Decoder& decoder, size_t start, size_t length)
{
    double power = 0;
    for (const Signal& channel : decoder.pcm[0]) {
        // The squared rms is a mean over the window, so windows of different lengths can be
        // compared, as one block with several below.
        const double level = rms(Samples(channel).subspan(start, length));
        power += level * level;
    }
    return power;
}

// Concealment repeats the last good block at its own level: it neither mutes nor fades a lone
// damaged frame. Music whose lost frame holds the start of a note can only be as loud as the
// block before it, so the concealed blocks are measured against that block of the clean decode.
TEST(Recovery, ALoneDamagedFrameRepeatsTheLastBlockAtItsLevel)
{
    struct Case {
        const char* kind;
        int channels;
        int frames_per_slice;
        int decoded_blocks;  // of a damaged frame: an AC-3 frame keeps the part that its first CRC
                             // covers
    };
    const Case cases[]{
        {"ac3-5.1", 6, 1, 2},
        {"eac3-2.0", 6, 1, 0},
        {"eac3-5.1", 6, 1, 0},
        {"eac3-7.1", 8, 2, 0},
    };
    for (const auto& [kind, channels, frames_per_slice, decoded_blocks] : cases) {
        SCOPED_TRACE(kind);
        const Bytes stream = stock_stream(kind, 4);
        Decoder clean(with_outputs({channels}));
        clean.play_to_end(stream);
        // Every second slice from the second on, all of its frames.
        Bytes damaged_stream;
        std::vector<Bytes> frames = split_into_frames(stream);
        for (size_t i = 0; i < frames.size(); ++i) {
            // With two frames per slice, frames 2 and 3 both give slice 1, so the core and the
            // dependent frame of a slice are damaged together.
            if (i / frames_per_slice % 2 == 1) frames[i].back() ^= 0xFF;
            damaged_stream.insert(damaged_stream.end(), frames[i].begin(), frames[i].end());
        }
        Decoder damaged(with_outputs({channels}));
        damaged.play_to_end(damaged_stream);
        ASSERT_EQ(damaged.pcm[0][0].size(), clean.pcm[0][0].size());

        double lowest_db = 0;
        const size_t concealed = kSliceLength - decoded_blocks * kBlockLength;
        // Starts at slice 1 and skips every other one, to meet exactly the damaged slices. It also
        // means that there is a block before the first concealed one.
        for (size_t start = kSliceLength; start < clean.pcm[0][0].size();
             start += 2 * kSliceLength) {
            const size_t first_concealed = start + decoded_blocks * kBlockLength;
            // For AC-3 this is the second block of the damaged frame itself, for E-AC-3 the last
            // block of the slice before.
            const double repeated = power_of(clean, first_concealed - kBlockLength, kBlockLength);
            // After silence there is no level to hold, and the division below could be by zero.
            if (repeated < 1e-8) continue;
            const double db =
                10 * std::log10(power_of(damaged, first_concealed, concealed) / repeated);
            lowest_db = std::min(lowest_db, db);
        }
        EXPECT_GT(lowest_db, -6);
    }
}

TEST(Recovery, ProcessingTooEarlyDoesNotCostTheSliceBeingCollected)
{
    const Bytes stream = joined(tone_frames({}, 2));
    Decoder decoder(with_outputs({6}));
    // These ten bytes are the start of the first frame. If process() threw them away, the rest of
    // that frame could not play, and the second frame would still be waiting for its successor, so
    // no output would be written at the end.
    decoder.play(std::span(stream).first(10));
    decoder.process();
    EXPECT_EQ(decoder.last().status[0], ZEPI_OMC_ERR_INVALID_SLICE);
    decoder.play(std::span(stream).subspan(10));
    EXPECT_EQ(decoder.last().written[0], 1u);
}

// Frames of many kinds, to be taken out of order.
Frames assorted_frames()
{
    const EmdfContainer emdf{.payloads = {{.id = 1, .bytes = {3, 0x63, 0x17, 4, 0x60}},
                                          {.id = 14, .bytes = Bytes(20, 0x11)},
                                          {.id = 11, .bytes = Bytes(9, 0x42), .smploffst = 1400}}};
    std::vector<StreamConfig> configs{
        {.acmod = 7, .lfe = true, .kbps = 192, .emdf = emdf},
        {.acmod = 6, .lfe = true, .kbps = 192},
        {.acmod = 5, .kbps = 384, .blocks = 2},
        {.acmod = 0, .kbps = 96, .sample_rate = 32000},
        {.syntax = Syntax::ac3, .acmod = 3, .kbps = 128},
        {.acmod = 1,
         .kbps = 64,
         .substreamid = 1,
         .metadata = {.mixing = MixingData{.panmean = 9}}},
        dependent_stream(0x1A00, 6),
        dependent_stream(0x1900, 3),
        dependent_stream(0xA012, 7),
        dependent_stream(0x0003, 1, true),
    };
    Frames frames;
    for (StreamConfig& config : configs) {
        // The two-block frame may keep 384 kbps because it covers a third of the time: it is as
        // long as a six-block frame at 128 kbps.
        config.kbps = std::min(config.kbps, config.blocks == 2 ? 384 : 192);
        frames.push_back(tone_frames(config, 1)[0]);
    }
    return frames;
}

Bytes mangled_stream(const Frames& frames, int count, Random& random)
{
    Bytes stream;
    for (int i = 0; i < count; ++i) {
        Bytes frame = frames[random.between(0, static_cast<int>(frames.size()) - 1)].bytes;
        // Of six equal chances, 0 flips bits, 1 cuts the frame, 2 and 3 change one bit and renew
        // the CRCs, and 4 and 5 leave it whole.
        const int harm = random.between(0, 5);
        if (harm == 0) frame = with_flipped_bits(frame, 4, random);
        if (harm == 1) frame.resize(random.between(1, static_cast<int>(frame.size())));
        // The index can reach 200, so the frames passed in must be longer than that. Six blocks at
        // 64 kbps and 48 kHz make 256 bytes; a much lower rate would no longer do.
        if (harm == 2 || harm == 3) {
            // Behind the frame size, so that the CRC can be made to fit.
            frame[random.between(5, harm == 2 ? 12 : 200)] ^=
                static_cast<uint8_t>(1 << random.between(0, 2));
            // With CRCs that fit, the changed values pass the check and reach the parsing and
            // decoding behind it.
            renew_crcs(frame);
        }
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

TEST(Recovery, GoodFramesPlayAfterTenThousandMangledOnes)
{
    omc_init_params mixing = with_outputs({8, 6}, 1, ZEPI_OMC_MODE_DECODE_AND_CONVERT);
    mixing.mixer = 1;
    const Frames frames = assorted_frames();
    Random random(7);
    for (const omc_init_params& params : {with_outputs({6}), with_outputs({8, 2}), mixing,
                                          with_outputs({8}, 0, ZEPI_OMC_MODE_OBJECTS_PCM),
                                          with_outputs({8}, 0, ZEPI_OMC_MODE_RENDERED_QMF)}) {
        Decoder decoder(params);
        decoder.try_process(ZEPI_OMC_CTL_MIXASSOCIATED_ID, 1);
        decoder.set_process(ZEPI_OMC_CTL_WATCH_ID, 1);
        decoder.set_process(ZEPI_OMC_CTL_WATCHSUBSTREAM_ID, 1);
        // 40 rounds of 50 frames on five instances make the ten thousand.
        for (int round = 0; round < 40; ++round) {
            decoder.set_process(ZEPI_OMC_CTL_CONCEAL_ID, random.between(0, 3) != 0);
            decoder.try_output(0, ZEPI_OMC_OUTCTL_DRCMODE_ID, random.between(0, 7));
            decoder.set_format(TQS_DATA_FLOAT, random.between(0, 1) != 0);
            decoder.play(mangled_stream(frames, 50, random), random.between(1, 3000));
            zepi_omc_pymoraquickaccess(decoder.instance(), &decoder.out);
            for (Signal& channel : decoder.pcm[0]) {
                ASSERT_TRUE(all_finite(channel));
                // Emptied in each round, so the tones measured at the end come from the good
                // frames alone.
                channel.clear();
            }
        }
        // The rounds leave a random mode behind. The tones are recognised at their expected level,
        // so a fixed mode has to be set first.
        decoder.set_output(0, ZEPI_OMC_OUTCTL_DRCMODE_ID, 2);
        decoder.play(joined(tone_frames(kStream5_1, 10)));
        EXPECT_EQ(decoder.last().blocks, 6u);
        EXPECT_EQ(decoder.last().chanmap[0], 0xF801u);
        // Without outputs there are no samples to measure, and the block count and the map have to
        // do.
        if (decoder.out.outputs != nullptr) {
            EXPECT_EQ(tones_of(decoder.pcm[0])[5], 4);
        }
    }
}

// Makes one random call and checks no result; whether the instance still decodes is for the caller
// to test. The span is taken by reference and moves on by the bytes consumed.
void call_at_random(Decoder& decoder, std::span<const uint8_t>& bytes, Random& random)
{
    omc_ctx* instance = decoder.instance();
    // About one call in six names the second input, also on instances set up without dual input.
    const int input = random.between(0, 5) == 0;
    int32_t consumed = 0;
    int32_t complete = 0;
    // One buffer takes the different metadata records, so it must be as large as the largest that
    // the calls below can write.
    union {
        omc_timeslice_mdat slice;
        omc_pymora_mdat emdf;
        omc_audblk_mdat blocks[6];
    } record;
    switch (random.between(0, 11)) {
        case 0:
            decoder.try_output(random.between(0, 2), random.between(0, 10), random.between(-1, 7));
            break;
        case 1:
            decoder.try_output(0, ZEPI_OMC_OUTCTL_OUTMODE_ID,
                               random.between(0, 1) != 0 ? random.between(0, 28) : -1);
            break;
        case 2: decoder.try_process(random.between(0, 14), random.between(-1, 3)); break;
        case 3: zepi_omc_timeslicecomplete(instance, input); break;
        case 4: zepi_omc_pymoraquickaccess(instance, &decoder.out); break;
        case 5:
            zepi_omc_gettimeslice_mdat(instance, input, &record.slice);
            zepi_omc_get_pymora_mdat(instance, random.between(0, 2), &record.emdf);
            zepi_omc_getframe_mdat(instance, random.next() & 0x148, random.between(0, 2), &record);
            break;
        // Forces processing although no slice was reported complete.
        case 6: complete = 1; break;
        // Takes 7 to 11, so five calls in twelve feed bytes. Once the stream is used up they pass
        // a length of zero.
        default:
            zepi_omc_addbytes(instance, bytes.data(),
                              std::min(random.between(0, 2000), static_cast<int>(bytes.size())),
                              input, &consumed, &complete);
            bytes = bytes.subspan(consumed);
    }
    if (complete == 0) return;
    zepi_omc_processtimeslice(instance, &decoder.out);
    zepi_omc_do_mixing(instance, &decoder.out);
}

TEST(Recovery, CallsInAnyOrderLeaveAnInstanceThatDecodes)
{
    omc_init_params mixing = with_outputs({8, 6, 6}, 1, ZEPI_OMC_MODE_DECODE_AND_CONVERT);
    mixing.mixer = mixing.dual_input = 1;
    const Frames frames = assorted_frames();
    const Bytes good = joined(tone_frames(kStream5_1, 6));
    Random random(11);
    for (const omc_init_params& params :
         {mixing, with_outputs({8, 6}, 1, ZEPI_OMC_MODE_DECODE_AND_CONVERT), with_outputs({6}, 1),
          with_outputs({8}, 0, ZEPI_OMC_MODE_OBJECTS_QMF)}) {
        Decoder decoder(params);
        decoder.set_format(TQS_DATA_INT16, random.between(0, 1) != 0);
        const Bytes stream = mangled_stream(frames, 600, random);
        std::span<const uint8_t> bytes = stream;
        for (int call = 0; call < 2000; ++call) call_at_random(decoder, bytes, random);

        // The random calls may have left any setting and half a slice. The settings are put back
        // first, then completing and processing clears what was collected, so that the good stream
        // begins a new slice. Their results are ignored, as there may be nothing to finish.
        decoder.try_output(0, ZEPI_OMC_OUTCTL_OUTMODE_ID, ZEPI_OMC_OUTMODE_AS_CODED);
        decoder.set_output(0, ZEPI_OMC_OUTCTL_OUTLFEON_ID, 1);
        decoder.set_process(ZEPI_OMC_CTL_DUALINPUT_ID, 0);
        zepi_omc_timeslicecomplete(decoder.instance(), 0);
        zepi_omc_processtimeslice(decoder.instance(), &decoder.out);
        decoder.play(good);
        EXPECT_EQ(decoder.last().main_acmod, 7);
    }
}

TEST(History, RefusesDisorderAndPlacesADamagedFrame)
{
    using enum omc::HistoryResult;
    omc::tsh_history history;
    const auto record = [&](int type, int id) {
        return zep_omc_int_tsh_recordframe(history, type, id);
    };
    const auto estimate = [&] {
        // Stays at -1 if the estimate writes nothing.
        std::pair place(-1, -1);
        zep_omc_int_tsh_estimatestreamtypeid(history, place.first, place.second);
        return place;
    };
    // A slice must open with independent substream 0, and ids end at 7, so these four are refused
    // on an empty history.
    EXPECT_EQ(record(1, 0), no_independent_substream);
    EXPECT_EQ(record(0, 1), out_of_order);
    EXPECT_EQ(record(2, 0), unknown_place);
    EXPECT_EQ(record(0, 8), bad_id);
    // Ids may leave gaps but must rise. Dependent ids start anew behind each independent
    // substream, so 1 after 2 is in order here: it belongs to independent substream 2.
    const std::pair<int, int> slice[]{{0, 0}, {1, 0}, {1, 2}, {0, 2}, {1, 1}};
    for (const auto& [type, id] : slice) EXPECT_EQ(record(type, id), ok);
    EXPECT_EQ(record(1, 1), repeat);
    EXPECT_EQ(record(1, 0), out_of_order);
    EXPECT_EQ(record(0, 1), out_of_order);
    // No slice has been finished yet, so there is no pattern to place a frame by.
    EXPECT_EQ(estimate(), std::pair(-1, -1));

    zep_omc_int_tsh_advancehistory(history);
    // The finished slice is now the pattern: after n recorded frames the estimate is its place n.
    // The match also shows that the refused calls above left no entry.
    for (const auto& place : slice) {
        EXPECT_EQ(estimate(), place);
        record(place.first, place.second);
    }
    // Once as many frames are recorded as the last slice had, the next is taken to open a new
    // slice.
    EXPECT_EQ(estimate(), slice[0]);
}

TEST(Pool, CountsReferencesAndKnowsItsItems)
{
    int items[3]{};
    omc::PoolEntry<int> entries[2]{{&items[0]}, {}};
    omc::omc_mem_pool<int> pool;
    // The second entry has no item, so both together are refused and the first alone is accepted.
    EXPECT_EQ(omc::zep_omc_int_mem_init<int>(pool, entries), omc::PoolResult::empty_entry);
    EXPECT_EQ(omc::zep_omc_int_mem_init<int>(pool, std::span(entries, 1)), omc::PoolResult::ok);
    // Releasing an item that nobody holds is accepted and must leave its count at zero, or the
    // counts below would not come out.
    EXPECT_EQ(zep_omc_int_mem_release(pool, &items[0]), omc::PoolResult::ok);
    EXPECT_EQ(zep_omc_int_mem_release(pool, &items[2]), omc::PoolResult::foreign_item);
    EXPECT_EQ(zep_omc_int_mem_alloc(pool), &items[0]);
    // The count goes from 1 to 2 and back to 1. The item is still held, so the pool of one has
    // nothing to give.
    zep_omc_int_mem_retain(pool, &items[0]);
    zep_omc_int_mem_release(pool, &items[0]);
    EXPECT_EQ(zep_omc_int_mem_alloc(pool), nullptr);
}

}  // namespace
}  // namespace test
