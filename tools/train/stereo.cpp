/*
 * Makes stereo clips either from the recorded music or by placing one to three disguised sources
 * around a head or by panning. Staged clips may also get room reflections. make_stereo then scales
 * both channels by one gain, which keeps the level difference between them.
 */
#include "tools/train/stereo.h"

#include <cmath>
#include <numbers>

#include "tools/train/filters.h"

namespace train {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSpeedOfSound = 343;

// A rigid sphere after Brown and Duda (1998): a first-order shadow and the path around the head.
// `incidence` is the angle between the source and the ear, `radius` in metres.
void add_to_ear(Signal& ear, const Signal& source, double incidence, double radius, double rate)
{
    constexpr double kDeepestShadowAngle = kPi * 150 / 180;
    // From 2 when facing the source down to 0.1 at 150 degrees, then up again to about 0.28
    // directly opposite.
    const double treble = 1.05 + 0.95 * std::cos(incidence / kDeepestShadowAngle * kPi);
    // In head radii, counted from the nearest point of the sphere so that it is not negative: 0
    // facing the source, 1 at 90 degrees, about 2.57 opposite. At 48000 Hz and 0.0875 m, 90
    // degrees gives 12 samples.
    const double path = incidence < kPi / 2 ? 1 - std::cos(incidence) : 1 + incidence - kPi / 2;
    const auto delay = static_cast<size_t>(std::lround(path * radius / kSpeedOfSound * rate));
    add_at(ear, delay, shelved(source, kSpeedOfSound / (kPi * radius), 1, treble, rate));
}

Channels stage_sources(ClipMaker& maker, Staging staging)
{
    const std::vector<Content> kContents{Content::speech, Content::music, Content::music,
                                         Content::effects};
    Random& random = maker.random();
    const double radius = random.uniform(0.075, 0.1);
    Channels out(2);
    const int sources = random.between(1, 3);
    for (int index = 0; index < sources; ++index) {
        const Signal clip = maker.disguise(maker.make(pick(kContents, random)));
        const Signal source = at_level(clip, index == 0 ? 1 : from_db(random.uniform(-12, 0)));
        // add_at does not lengthen its target, so the channels need their size before the source
        // is added.
        for (Signal& channel : out) channel.resize(source.size());

        // Straight ahead the two stagings are the same, so a head's main source avoids that.
        const double least = staging == Staging::head && index == 0 ? 0.15 : 0;
        const double side = chance(0.5, random) ? 1 : -1;
        const double azimuth = side * random.uniform(least, 1) * kPi / 2;
        if (staging == Staging::head) {
            add_to_ear(out[0], source, kPi / 2 + azimuth, radius, maker.rate());
            add_to_ear(out[1], source, kPi / 2 - azimuth, radius, maker.rate());
        } else {
            // The squares of the two gains add up to 1, so the power does not depend on the
            // position. As with the head, a positive azimuth favours the second channel.
            add_at(out[0], 0, source, std::cos(kPi / 4 + azimuth / 2));
            add_at(out[1], 0, source, std::sin(kPi / 4 + azimuth / 2));
        }
    }

    if (chance(0.5, random)) {
        // Mixed before the loop changes the channels, so that the second gets no reflections of
        // the first one's. Separate random delays make the two reverberations differ.
        const Signal both = test::mixed(out[0], out[1]);
        const double decay = random.uniform(0.2, 0.9);
        const double gain = from_db(random.uniform(-30, -12));
        for (Signal& channel : out)
            add_at(channel, 0, reverberation(both, decay, maker.rate(), random), gain);
    }
    return out;
}

}  // namespace

Channels make_stereo(ClipMaker& maker, Staging staging, double target)
{
    const Channels clip =
        staging == Staging::recorded ? maker.music_as_recorded() : stage_sources(maker, staging);
    // The root of the mean power of both channels: 0.3 and 0.4 give about 0.354. A silent clip
    // gets gain 0 instead of a division by zero.
    const double level = std::hypot(rms(clip.front()), rms(clip.back())) / std::numbers::sqrt2;
    const double gain = level > 0 ? target / level : 0;
    return {test::scaled(clip.front(), gain), test::scaled(clip.back(), gain)};
}

}  // namespace train
