// Streams from other encoders (see outside_streams.h), decoded by the core alone.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "decoder/core/frame/result_codes.h"
#include "tests/support/measure.h"
#include "tests/support/outside_streams.h"
#include "tests/support/stream/core_decoder.h"

namespace test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives empty bytes rather than an error.
Bytes read_file(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// 16-bit PCM or 32-bit float only; empty otherwise.
Channels read_wave(const fs::path& path)
{
    const Bytes file = read_file(path);
    // Little-endian, from the highest byte down: the bytes 10 02 give 0x0210. Reading past the end
    // of the file throws, because of at().
    const auto number = [&](size_t at, int size) {
        size_t value = 0;
        while (size-- > 0) value = value << 8 | file.at(at + size);
        return value;
    };
    constexpr size_t kPcm = 1;
    constexpr size_t kFloat = 3;
    size_t bits = 0;
    Channels channels;
    // The chunks start after the 12 bytes of the RIFF header. The format chunk has to come before
    // the data, as the data is passed over while there are no channels.
    for (size_t chunk = 12; chunk + 8 <= file.size();) {
        const size_t body = chunk + 8;
        // The size in the header may exceed what the file holds, so it is cut to the bytes that
        // are there.
        const size_t size = std::min(number(chunk + 4, 4), file.size() - body);
        if (std::memcmp(&file[chunk], "fmt ", 4) == 0) {
            const size_t format = number(body, 2);
            bits = number(body + 14, 2);
            // For another format the channels stay empty, and the callers' comparison of channel
            // counts then fails.
            if ((format == kPcm && bits == 16) || (format == kFloat && bits == 32))
                channels.resize(number(body + 2, 2));
        } else if (std::memcmp(&file[chunk], "data", 4) == 0 && !channels.empty()) {
            const size_t step = bits / 8;
            // An incomplete sample at the end is dropped by the division.
            for (size_t i = 0; i < size / step; ++i) {
                const size_t value = number(body + step * i, static_cast<int>(step));
                const float sample = step == 2 ? static_cast<int16_t>(value) / 32768.0f
                                               : std::bit_cast<float>(static_cast<uint32_t>(value));
                // The samples are interleaved: with six channels, sample 8 goes to channel 2.
                channels[i % channels.size()].push_back(sample);
            }
        }
        // Chunks start at even offsets, so an odd size is followed by a padding byte that the size
        // does not count.
        chunk = body + size + size % 2;
    }
    return channels;
}

// The slots that a stream has, in the channel order of a wave file.
std::vector<omc::omc_chan_slot> wave_order(const omc::bsi_info& bsi)
{
    using namespace omc;
    // Starts from the full 5.1 order and drops the slots that the stream's mode does not fill, so
    // index n here is channel n of the wave file.
    std::vector order{kSlotL, kSlotR, kSlotC, kSlotLfe, kSlotLs, kSlotRs};
    std::erase_if(order, [&](omc_chan_slot slot) {
        return std::ranges::count(slots_of(bsi.acmod, bsi.nchans), slot) == 0;
    });
    return order;
}

constexpr size_t kFrameLength = 1536;

// Every frame whole and sound.
void decode(const fs::path& path, CoreFrontEnd& front, CoreOutput& output)
{
    output.controls().output.splits_mono_surround = false;
    for (const Bytes& frame : split_into_frames(read_file(path))) {
        front.run(frame);
        ASSERT_EQ(front.fed->missing_blocks, 0) << "after sample " << output.pcm[0].size();
        ASSERT_EQ(front.fed->decode_result, omc::kOk);
        output.run();
    }
}

// Compares by correlation, frame by frame, since a lossy stream does not give its source back
// exactly.
void check_stream(const fs::path& path, const Channels& source)
{
    CoreFrontEnd front;
    CoreOutput output(front);
    decode(path, front, output);

    const auto slots = wave_order(front.frame.bsi);
    ASSERT_EQ(slots.size(), source.size());
    const size_t frames = output.pcm[0].size() / kFrameLength;
    ASSERT_GT(frames, 2u);
    for (size_t channel = 0; channel < slots.size(); ++channel) {
        if (slots[channel] == omc::kSlotLfe) continue;
        // The first and last frames are left out. In the first, start - kBlockLength would also
        // fall below zero.
        for (size_t frame = 1; frame + 1 < frames; ++frame) {
            const size_t start = frame * kFrameLength;
            const Samples decoded = after(output.pcm[slots[channel]], start).first(kFrameLength);
            // The decoder's output is one block late, so the source is read one block earlier than
            // the output.
            EXPECT_GE(correlation(decoded, after(source[channel], start - kBlockLength)), 0.6)
                << "channel " << channel << ", frame " << frame;
        }
    }
}

// Up to a gain, for dialogue normalisation, and the delay of the transforms.
void check_against_reference(const fs::path& path, const Channels& reference)
{
    CoreFrontEnd front;
    CoreOutput output(front);
    // Gains that change along the stream could not be matched by the single gain fitted below.
    output.controls().drc.is_off = true;
    decode(path, front, output);

    const auto slots = wave_order(front.frame.bsi);
    ASSERT_EQ(slots.size(), reference.size());
    for (size_t channel = 0; channel < slots.size(); ++channel) {
        const Samples decoded = output.pcm[slots[channel]];
        // The delay is searched for rather than assumed, as the other decoder may have its own.
        const size_t delay = find_delay(decoded, reference[channel], 2 * kFrameLength);
        const Match fit = match(decoded, reference[channel], delay);
        // match() gives the residual relative to the fitted reference, so adding the level of that
        // reference makes it relative to full scale. A reference at -20 dB with a residual of -75
        // dB gives -95 dB.
        const double residual_dbfs = to_db(fit.gain * rms(reference[channel])) + fit.residual_db;
        // With a gain near zero the residual level would be tiny too, and silence would pass.
        EXPECT_GT(fit.gain, 0.1) << "channel " << channel;
        // The limit is one step of 16-bit PCM, about -90.3 dB.
        EXPECT_LT(residual_dbfs, to_db(1.0 / 32768)) << "channel " << channel;
    }
}

// Each test checks the streams that have its kind of file beside them, and is skipped where none
// has: a folder may hold streams of either kind only.
TEST(IndependentStreams, MatchTheDecodeOfAnIndependentDecoder)
{
    const OutsideStreams outside = outside_streams();
    // A reason to skip is kept apart from a problem, which fails the test.
    if (!outside.skip.empty()) GTEST_SKIP() << outside.skip;
    ASSERT_TRUE(outside.problem.empty()) << outside.problem;
    int checked = 0;
    for (const fs::path& stream : outside.streams) {
        const fs::path reference = with_suffix(stream, ".reference.wav");
        if (!exists(reference)) continue;
        SCOPED_TRACE(stream.string());
        check_against_reference(stream, read_wave(reference));
        ++checked;
    }
    // Without this the test would pass although it had compared nothing.
    if (checked == 0) GTEST_SKIP() << "no stream in ZEPDEC_STREAMS has a NAME.reference.wav";
}

TEST(IndependentStreams, DecodeToTheirSources)
{
    const OutsideStreams outside = outside_streams();
    if (!outside.skip.empty()) GTEST_SKIP() << outside.skip;
    ASSERT_TRUE(outside.problem.empty()) << outside.problem;
    int checked = 0;
    for (const fs::path& stream : outside.streams) {
        // The source has the plain suffix, so one stream can have both kinds of file beside it and
        // be checked by both tests.
        const fs::path source = with_suffix(stream, ".wav");
        if (!exists(source)) continue;
        SCOPED_TRACE(stream.string());
        check_stream(stream, read_wave(source));
        ++checked;
    }
    if (checked == 0) GTEST_SKIP() << "no stream in ZEPDEC_STREAMS has its NAME.wav";
}

}  // namespace
}  // namespace test
