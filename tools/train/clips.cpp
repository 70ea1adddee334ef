/*
 * Makes clips by playing random recordings from the corpus at the wanted rate, or by shaping
 * generated noise. A caller asks for a class with make, may pass the result to disguise, and sets
 * the level itself. All random choices come from one generator in the order of the calls, so a
 * seed repeats its clips only if the same calls follow in the same order, and one more draw
 * changes whatever comes after it.
 */
#include "tools/train/clips.h"

#include <algorithm>
#include <cmath>

#include "tools/train/filters.h"
#include "tools/train/listener.h"

namespace train {
namespace {

// Takes the outermost channels and ignores those between. A mono recording is mixed with itself.
Signal downmix(const Channels& channels)
{
    return test::mixed(channels.front(), channels.back());
}

}  // namespace

// The length is cut to a whole number of window hops. It is computed through rate_, so rate_ must
// stay declared before length_.
ClipMaker::ClipMaker(const Corpus& corpus, uint32_t rate, uint64_t seed, bool varied)
    : corpus_(corpus),
      rate_(rate),
      length_(samples(kSeconds) / kWindowHop * kWindowHop),
      random_(seed),
      varied_(varied)
{
}

Signal ClipMaker::make(Content content)
{
    switch (content) {
        case Content::speech: return speech();
        case Content::music: return music();
        case Content::noise: return noise();
        case Content::effects: return effects();
        case Content::speech_over_music: break;
    }
    const Signal voice = speech();
    // The music lies 8 to 22 dB below the voice, measured by RMS.
    const double music_level = rms(voice) * from_db(random_.uniform(-22, -8));
    return test::mixed(voice, at_level(music(), music_level));
}

// Even on a logarithmic scale, so slower is as likely as faster: a spread of 1.25 runs from 0.8 to
// 1.25. Without varied no random number is drawn.
double ClipMaker::speed(double spread)
{
    return varied_ ? log_uniform(1 / spread, spread, random_) : 1;
}

Signal ClipMaker::play(const Recording& recording, double speed) const
{
    // Reads no more than a clip can use, since a faster speed consumes more frames. A shorter
    // recording gives a shorter signal.
    const auto frames = static_cast<size_t>(kSeconds * speed * recording.rate());
    return resampled(downmix(recording.read(0, frames)), speed * recording.rate() / rate_);
}

// Utterances of one speaker, with short pauses between them.
Signal ClipMaker::speech()
{
    const Source& speaker = pick(corpus_.speech, random_);
    // Drawn once, so that the speaker keeps the same voice throughout the clip.
    const double voice_speed = speed(1.2);
    const double longest_pause = random_.uniform(0.05, 0.6);
    Signal clip(length_);
    for (size_t position = 0; position < length_;) {
        const Signal utterance = play(pick(speaker, random_), voice_speed);
        add_at(clip, position, utterance, from_db(random_.uniform(-3, 3)));
        // The pause may be zero, so the loop relies on utterances that are not empty; load_source
        // drops the very short recordings.
        position += utterance.size() + samples(random_.uniform(0, longest_pause));
    }
    return clip;
}

Signal ClipMaker::music()
{
    return downmix(music_as_recorded());
}

Channels ClipMaker::music_as_recorded()
{
    // Draws again until a piece is long enough, so the corpus must hold music longer than a clip
    // at the speeds drawn.
    for (;;) {
        const Recording& piece = pick(pick(corpus_.music, random_), random_);
        const double step = speed(1.25) * piece.rate() / rate_;
        // A few frames more than needed, so that the resampled channels can be cut to the exact
        // length.
        const auto frames = static_cast<size_t>(static_cast<double>(length_ + 2) * step) + 1;
        // Equality is refused too, because the difference is the divisor for the random start
        // below.
        if (piece.frames() <= frames) continue;
        Channels channels = piece.read(random_.next() % (piece.frames() - frames), frames);
        for (Signal& channel : channels) {
            channel = resampled(channel, step);
            channel.resize(length_);
        }
        return channels;
    }
}

// From white to brown, sometimes with resonances, mains hum or a slow swell.
Signal ClipMaker::noise()
{
    Signal clip = test::noise(length_, 1, random_.next());
    const double step = from_db(random_.uniform(-20, 4));
    // The corners lie a decade apart. A step of -20 dB at each comes near the 20 dB per decade of
    // brown noise, and 0 dB leaves it white.
    for (const double hertz : {60, 600, 6000}) clip = shelved(clip, hertz, 1, step, rate_);

    // Six clips in ten get no resonance. A later one filters the clip with the earlier ones in it.
    while (chance(0.4, random_)) {
        const double hertz = log_uniform(80, 6000, random_);
        const Signal resonance = band_passed(clip, hertz, log_uniform(0.7, 8, random_), rate_);
        add_at(clip, 0, resonance, random_.uniform(1, 6));
    }
    if (chance(0.15, random_)) {
        const double mains = chance(0.5, random_) ? 50 : 60;
        // Measured before any hum is added, so the three harmonics refer to the same level.
        const double level = rms(clip);
        for (const int harmonic : {1, 2, 3}) {
            add_at(clip, 0, test::tone(length_, mains * harmonic, level, rate_),
                   random_.uniform(0, 1));
        }
    }
    if (chance(0.4, random_)) {
        const double depth = random_.uniform(0, 0.5);
        const Signal swell = test::tone(length_, log_uniform(0.05, 0.5, random_), depth, rate_);
        for (size_t i = 0; i < length_; ++i) clip[i] *= 1 + swell[i];
    }
    return clip;
}

// A decaying band of noise, as of an impact or a shot.
Signal ClipMaker::burst()
{
    const size_t length = samples(log_uniform(0.05, 2, random_));
    Signal sound = test::noise(length, 1, random_.next());
    const double hertz = log_uniform(60, 6000, random_);
    sound = band_passed(sound, hertz, log_uniform(0.3, 5, random_), rate_);
    // The factor per sample that adds up to a fall of 50 dB over the whole burst.
    const double decay = std::pow(from_db(-50), 1 / static_cast<double>(length));
    // Evens out the level first, since a narrow band keeps less of the noise than a wide one.
    double gain = 0.2 / rms(sound);
    for (float& sample : sound) sample *= static_cast<float>(gain *= decay);
    return sound;
}

// Sounds that follow and overlap one another at irregular times.
Signal ClipMaker::effects()
{
    const Source& source = pick(corpus_.effects, random_);
    // Zero means recordings only, as chance is never true for a probability of 0.
    const double burst_share = varied_ && chance(0.4, random_) ? random_.uniform(0, 1) : 0;
    Signal clip(length_);
    for (size_t position = 0; position < length_;) {
        const Recording& recording = pick(source, random_);
        const Signal sound = chance(burst_share, random_) ? burst() : play(recording, speed(1.4));
        add_at(clip, position, sound, from_db(random_.uniform(-12, 0)));
        // At most 2 s of a sound count, so long ones are overlapped: after a 10 s recording the
        // next starts 0.8 to 2.3 s later.
        const double seconds = std::min(static_cast<double>(sound.size()) / rate_, 2.0);
        position += samples(seconds * random_.uniform(0.4, 1));
        position += samples(random_.uniform(0, 0.3));
    }
    return clip;
}

Signal ClipMaker::disguise(Signal clip)
{
    if (chance(0.3, random_)) {
        const Signal room = reverberation(clip, random_.uniform(0.2, 0.9), rate_, random_);
        add_at(clip, 0, room, from_db(random_.uniform(-22, -4)));
    }
    const double tilt = from_db(random_.uniform(-12, 12));
    clip = shelved(clip, log_uniform(300, 4000, random_), 1, tilt, rate_);
    if (chance(0.4, random_)) {
        const double hertz = log_uniform(40, 300, random_);
        // Applied twice, which doubles the attenuation in dB.
        clip = shelved(shelved(clip, hertz, 0, 1, rate_), hertz, 0, 1, rate_);
    }
    if (chance(0.65, random_)) clip = low_passed(clip, log_uniform(3000, 14000, random_), rate_);
    if (chance(0.6, random_)) {
        // Added last, so that the filters above do not shape the noise, and set by the level that
        // they left.
        const double floor = rms(clip) * from_db(random_.uniform(-60, -15));
        add_at(clip, 0, at_level(noise(), floor));
    }
    return clip;
}

}  // namespace train
