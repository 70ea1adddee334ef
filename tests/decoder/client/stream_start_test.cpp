// What the client publishes at a stream's start: only what a sound frame has vouched for.
#include "tests/decoder/client/client_rig.h"

namespace test {
namespace {

constexpr size_t kPayloadBit = 400;

Bytes after(Bytes bytes, const Bytes& stream)
{
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    return bytes;
}

struct Published {
    int32_t sample_rate;
    int32_t channels;

    bool operator==(const Published&) const = default;
};

std::vector<Published> published(const Client& client)
{
    std::vector<Published> formats;
    for (const ZepdecConfig& slice : client.slices)
        formats.push_back({slice.samplingRate, slice.nrChans});
    return formats;
}

Frames with_damaged_start(Frames frames, size_t count)
{
    for (size_t i = 0; i < count; ++i) flip_bit(frames[i], kPayloadBit);
    return frames;
}

// In channel mode the layout is chosen once, when the first slice that shows it has come. A
// damaged start keeps its time in the layout of the first sound slice.
TEST(ClientStart, JunkOrADamagedStartNeverSetsTheFormat)
{
    const Frames core = tone_frames(kStream5_1, 12);
    const Frames rear = tone_frames(dependent_stream(0x1A00, 6), 12, 6);
    const Frames first_damaged = with_damaged_start(core, 1);
    const Frames first_rear_damaged = with_damaged_start(rear, 1);
    Random random(3);
    const Bytes junk = junk_with_false_headers(100'000, random);
    // The stream's first eight bytes over and over.
    Bytes own_headers;
    while (own_headers.size() < 4000) {
        own_headers.insert(own_headers.end(), core[0].bytes.begin(), core[0].bytes.begin() + 8);
    }
    struct Case {
        const char* name;
        Bytes stream;
        int max_channels;
        Published format;
        int lost_slices;
    };
    const Case cases[]{
        {"junk, then 5.1", after(junk, joined(core)), 6, {48000, 6}, 0},
        {"damaged first frame of 5.1", joined(first_damaged), 6, {48000, 6}, 0},
        {"eight damaged frames of 5.1", joined(with_damaged_start(core, 8)), 6, {48000, 6}, 0},
        {"its own headers, then 5.1", after(own_headers, joined(core)), 6, {48000, 6}, 0},
        {"eight damaged slices of 7.1",
         interleaved({with_damaged_start(core, 8), with_damaged_start(rear, 8)}),
         8,
         {48000, 8},
         0},
        {"eight damaged slices of 7.1 in object mode",
         interleaved({with_damaged_start(core, 8), with_damaged_start(rear, 8)}),
         kObjectMode,
         {48000, 8},
         0},
        {"junk, then 7.1", after(junk, interleaved({core, rear})), 8, {48000, 8}, 0},
        {"damaged first dependent frame of 7.1",
         interleaved({core, first_rear_damaged}),
         8,
         {48000, 8},
         1},
        {"the same in object mode",
         interleaved({core, first_rear_damaged}),
         kObjectMode,
         {48000, 8},
         1},
        // The first sound slice waits for the next one's dependent frame to show the layout.
        {"damaged first slice and first sound dependent frame of 7.1",
         interleaved({first_damaged, with_damaged_start(rear, 2)}),
         8,
         {48000, 8},
         0},
    };
    for (const Case& it : cases) {
        SCOPED_TRACE(it.name);
        Client client(it.max_channels);
        client.play(it.stream);
        EXPECT_EQ(published(client),
                  std::vector<Published>(core.size() - 1 - it.lost_slices, it.format));
    }
}

// A stream's own headers over and over, between two plays of it, neither play nor repeat what
// came before them.
TEST(ClientStart, ItsOwnHeadersBetweenTwoStreamsAddNoSlice)
{
    const Bytes stream = joined(tone_frames(kStream5_1, 12));
    Bytes headers;
    while (headers.size() < 1 << 20)
        headers.insert(headers.end(), stream.begin(), stream.begin() + 8);
    for (const int max_channels : {6, kObjectMode}) {
        Client twice(max_channels);
        twice.play(after(stream, stream));
        Client between(max_channels);
        between.play(after(after(stream, headers), stream));
        EXPECT_EQ(published(between), published(twice));
        EXPECT_TRUE(between.channels == twice.channels);
    }
}

TEST(ClientStart, BytesThatHoldNoStreamDecodeNoSlice)
{
    Random random(8);
    const Bytes junk = junk_with_false_headers(300'000, random);
    for (const int max_channels : {6, kObjectMode}) {
        Client client(max_channels);
        client.play(junk);
        EXPECT_TRUE(client.slices.empty());
    }
}

}  // namespace
}  // namespace test
