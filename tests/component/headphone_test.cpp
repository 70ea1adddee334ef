// What a listener on headphones hears of an object stream.
#include <cmath>

#include "component/dynamic_config.h"
#include "tests/component/component_rig.h"
#include "tests/support/measure.h"
#include "tests/support/stream/object_stream.h"

namespace test {
namespace {

constexpr size_t kLength = 16 * kSliceLength;
// Dropped from the start of each ear, so that levels and delays are measured on the later output
// alone.
constexpr size_t kSettling = 4 * kSliceLength;

struct Ears {
    Signal left;
    Signal right;

    // Adds the powers of both ears: 0.3 and 0.4 give 0.5, however the sound is shared between
    // them.
    double level_db() const { return to_db(std::hypot(rms(left), rms(right))); }
};

class ComponentHeadphones : public ComponentTest {
protected:
    // The music profile does the least besides virtualizing.
    Ears listen(const Frames& frames, bool post_processes)
    {
        // Set before started(), so that the codec starts with headphones as its endpoint.
        device.set("headphone");
        host::Codec codec =
            started({{kProfileIndex, korva::kProfileMusic}, {kJovState, post_processes}});
        const Playback out = play(codec, frames);
        EXPECT_EQ(out.format.channelCount, 2u);
        Ears ears{out.channel(0), out.channel(1)};
        for (Signal* ear : {&ears.left, &ears.right}) {
            // Needs at least kSettling samples in each ear, so the frames passed in must play for
            // longer than that.
            ear->erase(ear->begin(), ear->begin() + kSettling);
        }
        return ears;
    }
};

TEST_F(ComponentHeadphones, AnObjectAtOneSideIsEarlierAndLouderAtThatEar)
{
    for (const bool is_left : {true, false}) {
        SCOPED_TRACE(is_left);
        const SceneObject object =
            fixed_object(noise(kLength, 0.05), {.x = is_left ? 0.0 : 1.0, .y = 0.5});
        const Ears ears = listen(write_object_stream({.objects = {object}}), true);
        const Signal& near = is_left ? ears.left : ears.right;
        const Signal& far = is_left ? ears.right : ears.left;

        // A plain fold-down would leave the far ear silent.
        EXPECT_GT(to_db(rms(near) / rms(far)), 6);
        // The far ear must still hear the object, which bounds the difference from above as well.
        EXPECT_LT(to_db(rms(near) / rms(far)), 20);
        // The delay is a matter of the low frequencies.
        const size_t lag = find_delay(low_passed(far), low_passed(near), 96);
        // The lag is how far the far ear trails the near one, in samples.
        EXPECT_GE(lag, 12u);  // 0.25 ms
        EXPECT_LE(lag, 34u);  // 0.7 ms
    }
}

TEST_F(ComponentHeadphones, VirtualizingKeepsTheLoudnessOfDiffuseNoise)
{
    // The loudspeakers of 5.1.2.
    constexpr OamdObject kPlaces[] = {{0, 0}, {1, 0},      {0.5, 0},   {0, 1},
                                      {1, 1}, {0, 0.5, 1}, {1, 0.5, 1}};
    for (const bool is_white : {true, false}) {
        ObjectScene scene;
        for (const OamdObject& place : kPlaces) {
            // A seed of its own for each place, 1 to 7, keeps the sources independent, as diffuse
            // sound is. One signal in all places would add up in phase, and its level would say
            // little about diffuse noise.
            const Signal source = noise(kLength, 0.03, scene.objects.size() + 1);
            scene.objects.push_back(fixed_object(is_white ? source : low_passed(source), place));
        }
        const Frames frames = write_object_stream(scene);
        const Ears plain = listen(frames, false);
        const Ears virtualized = listen(frames, true);
        // Shows that the virtualizer did change the signal. Without this, two identical runs would
        // pass the loudness check below.
        EXPECT_GT(error_db(virtualized.left, plain.left), -20) << is_white;
        EXPECT_NEAR(virtualized.level_db(), plain.level_db(), 3) << is_white;
    }
}

}  // namespace
}  // namespace test
