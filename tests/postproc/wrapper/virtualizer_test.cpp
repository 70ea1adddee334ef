// The virtualizers as "dom" switches them.
#include "tests/postproc/wrapper/wrapper.h"
#include "tests/support/postproc_rig.h"

namespace {

using namespace korva;
using namespace test;

// Of diffuse 5.1.2 noise mixed to two channels, in dB. `pole` tilts the noise towards the bass.
double level_db(const Values& output, int virtualizer, float pole)
{
    // The mask has eight bits set, one for each of the noise channels made below.
    constexpr unsigned kMask5_1_2 = 0xC003F;
    constexpr uint32_t kSlots = 24;
    constexpr int kFrames = kSlots * QmfAudio::kBands;
    Channels noises = noise_channels(8, 16 * kFrames, 0.002);
    // The fourth channel is kept silent, so none of the measured level comes from it.
    noises[3].assign(noises[3].size(), 0);
    for (Signal& channel : noises) {
        // Each sample takes in the already filtered one before it, which makes a one-pole
        // low-pass. A pole of 0 changes nothing; 0.9 raises the lowest frequencies by 1 / (1 -
        // 0.9) = 10 times.
        for (size_t n = 1; n < channel.size(); ++n) channel[n] += pole * channel[n - 1];
    }

    Wrapper wrapper(true);
    wrapper.configure(48000, kMask5_1_2, 0x3);
    wrapper.set("hvm", {virtualizer});
    wrapper.set("svm", {virtualizer});
    wrapper.set("dom", output);
    TqsBufferProvider pcm;
    pcm.configure(kFrames, AUDIO_FORMAT_PCM_16_BIT, 0x3);

    QmfAudio audio(noises);
    Signal heard;
    for (uint32_t slot = 0; slot < audio.slots(); slot += kSlots) {
        EXPECT_EQ(
            wrapper.processQmf(const_cast<clvec_buffer*>(audio.window(slot, kSlots)), &pcm, -1),
            kOk);
        const auto* samples = static_cast<const int16_t*>(pcm.data());
        // Two interleaved channels of 16-bit values. The level is therefore relative to one
        // integer step, and only differences between two calls mean anything.
        heard.insert(heard.end(), samples, samples + 2 * kFrames);
    }
    return to_db(rms(heard));
}

TEST(Virtualizer, SwitchingItOnKeepsTheLoudness)
{
    for (const float pole : {0.0f, 0.9f}) {
        const double plain = level_db({0, 1, 1}, 2, pole);
        for (const int virtualizer : {1, 2}) {
            for (const int headphones : {0, 1}) {
                const double change = level_db({1, headphones, 1}, virtualizer, pole) - plain;
                // A change of exactly 0 would mean that the switch never reached the audio.
                EXPECT_NE(change, 0);
                // 3 dB either way is an amplitude ratio between about 0.71 and 1.41.
                EXPECT_LT(std::abs(change), 3) << virtualizer << ", " << headphones << ", " << pole;
            }
        }
    }
}

}  // namespace
