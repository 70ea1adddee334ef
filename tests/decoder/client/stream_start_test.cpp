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

// In channel mode the layout is chosen once, when the first slice that shows it has come.
TEST(ClientStart, JunkOrADamagedStartNeverSetsTheFormat)
{
    const Frames core = tone_frames(kStream5_1, 12);
    const Frames rear = tone_frames(dependent_stream(0x1A00, 6), 12, 6);
    Frames first_damaged = core;
    flip_bit(first_damaged[0], kPayloadBit);
    Frames first_rear_damaged = rear;
    flip_bit(first_rear_damaged[0], kPayloadBit);
    Random random(3);
    const Bytes junk = junk_with_false_headers(100'000, random);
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
    };
    for (const Case& it : cases) {
        SCOPED_TRACE(it.name);
        Client client(it.max_channels);
        client.play(it.stream);
        EXPECT_EQ(published(client),
                  std::vector<Published>(core.size() - 1 - it.lost_slices, it.format));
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
