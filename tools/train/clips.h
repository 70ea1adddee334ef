// Makes clips of each class from the corpus and from generators.
#pragma once

#include "tools/train/corpus.h"

namespace train {

enum class Content { speech, speech_over_music, music, noise, effects };

// All clips have the same length and an arbitrary level.
class ClipMaker {
public:
    static constexpr double kSeconds = 12;

    // With `varied`, recordings are played at a random speed.
    ClipMaker(const Corpus& corpus, uint32_t rate, uint64_t seed, bool varied);

    Signal make(Content content);
    // A stretch of music with the channels of its recording.
    Channels music_as_recorded();

    // Colours a clip at random, in the same way for every class, so that neither the room, the
    // bandwidth, the tilt nor the noise floor of the recordings gives their class away.
    Signal disguise(Signal clip);

    uint32_t rate() const { return rate_; }
    Random& random() { return random_; }

private:
    Signal speech();
    Signal music();
    Signal noise();
    Signal effects();
    Signal burst();

    double speed(double spread);
    size_t samples(double seconds) const { return static_cast<size_t>(seconds * rate_); }
    Signal play(const Recording& recording, double speed) const;

    const Corpus& corpus_;
    uint32_t rate_;
    size_t length_;
    Random random_;
    bool varied_;
};

}  // namespace train
