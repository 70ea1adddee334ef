// What the client plays for frames that fail their CRC: a short run is hidden, a long one fades
// to silence, and the first good frame brings the sound back.
#include "tests/decoder/client/client_rig.h"

namespace test {
namespace {

constexpr size_t kPayloadBit = 400;

// The level of one slice over all channels. In object mode a slice holds its QMF slots, two
// floats for each sample.
double slice_level(const Client& client, size_t slice)
{
    const size_t length = client.config.jocMode != 0 ? 2 * kSliceLength : kSliceLength;
    double power = 0;
    for (const Signal& channel : client.channels) {
        const double level = rms(Samples(channel).subspan(slice * length, length));
        power += level * level;
    }
    return std::sqrt(power);
}

TEST(ClientConcealment, ALongRunOfDamageFadesToSilenceAndAGoodFrameEndsIt)
{
    constexpr size_t kFirstDamaged = 10;
    constexpr size_t kDamaged = 70;
    Frames frames = tone_frames(kStream5_1, 100);
    for (size_t i = kFirstDamaged; i < kFirstDamaged + kDamaged; ++i)
        flip_bit(frames[i], kPayloadBit);
    // The object decoder hides up to 30 blocks of its own before it plays the bed, which has
    // faded by then.
    struct Case {
        int max_channels;
        size_t last_heard;  // slice
        size_t first_silent;
    };
    for (const auto& [max_channels, last_heard, first_silent] :
         {Case{6, kFirstDamaged + 1, kFirstDamaged + 3},
          Case{kObjectMode, kFirstDamaged + 1, kFirstDamaged + 7}}) {
        SCOPED_TRACE(max_channels);
        Client clean(max_channels);
        clean.play(joined(tone_frames(kStream5_1, 100)));
        Client client(max_channels);
        client.play(joined(frames));
        ASSERT_EQ(client.slices.size(), clean.slices.size());
        for (size_t slice = kFirstDamaged; slice <= last_heard; ++slice) {
            EXPECT_GT(slice_level(client, slice), 0.5 * slice_level(clean, slice)) << slice;
        }
        for (size_t slice = first_silent; slice < kFirstDamaged + kDamaged; ++slice) {
            EXPECT_EQ(slice_level(client, slice), 0) << slice;
        }
        for (size_t slice = kFirstDamaged + kDamaged + 2; slice < client.slices.size(); ++slice) {
            EXPECT_GT(slice_level(client, slice), 0.5 * slice_level(clean, slice)) << slice;
        }
    }
}

}  // namespace
}  // namespace test
