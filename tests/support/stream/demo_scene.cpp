#include "tests/support/stream/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <span>

namespace test {
namespace {

constexpr double kSampleRate = 48000;
constexpr double kTurn = 2 * std::numbers::pi;
constexpr int kObjectCount = 15;
constexpr int kShaker = kObjectCount - 1;
constexpr size_t kBeat = 12000;
constexpr double kQmfBandHertz = 375;

// Decaying tones, each with an onset soft enough to keep it within its band, rendered part by part.
// Where tones overlap, they are summed in the order in which they were struck.
class Strikes {
public:
    explicit Strikes(size_t length) : length_(length) {}

    void strike(size_t start, double hertz, double level, double decay_seconds)
    {
        constexpr double kDecaysToSilence = 9;
        const double decay = decay_seconds * kSampleRate;
        const size_t end = std::min(length_, start + static_cast<size_t>(kDecaysToSilence * decay));
        const auto step = std::polar(std::exp(-1 / decay), kTurn * hertz / kSampleRate);
        tones_.push_back({start, end, step, level});
    }

    // Adds the tones to `part`, which begins at sample `first`, and forgets those that have ended.
    void render(std::span<float> part, size_t first)
    {
        constexpr double kAttack = 0.012 * kSampleRate;
        for (Tone& tone : tones_) {
            const size_t end = std::min(tone.end, first + part.size());
            for (size_t i = std::max(tone.start, first); i < end; ++i, tone.phasor *= tone.step) {
                const double onset = std::min(static_cast<double>(i - tone.start) / kAttack, 1.0);
                part[i - first] +=
                    static_cast<float>(onset * onset * (3 - 2 * onset) * tone.phasor.imag());
            }
        }
        std::erase_if(tones_, [&](const Tone& tone) { return tone.end <= first + part.size(); });
    }

private:
    struct Tone {
        size_t start, end;
        std::complex<double> step, phasor;
    };

    size_t length_;
    std::vector<Tone> tones_;
};

// The notes of A minor near the middle of a parameter band, or else that middle itself.
std::vector<double> notes_of_band(int band)
{
    constexpr int kFirstWideBand = 12;  // from here on they are two QMF bands wide
    const bool is_wide = band >= kFirstWideBand;
    const double middle = kQmfBandHertz * (is_wide ? 2 * band - kFirstWideBand + 1 : band + 0.5);
    const double reach = kQmfBandHertz * (is_wide ? 0.75 : 0.25);
    std::vector<double> notes;
    for (int octave = 0; octave < 6; ++octave) {
        for (const int semitone : {0, 2, 3, 5, 7, 8, 10}) {
            const double hertz = 110 * std::exp2(octave + semitone / 12.0);
            if (std::abs(hertz - middle) <= reach) notes.push_back(hertz);
        }
    }
    if (notes.empty()) notes.push_back(middle);
    return notes;
}

// One voice of the scene: tones struck at every `period` from `first` on, by `play`.
class Voice {
public:
    using Play = std::function<void(Strikes&, size_t start, Random&)>;

    Voice(size_t length, size_t first, size_t period, uint64_t seed, Play play)
        : strikes_(length),
          length_(length),
          next_(first),
          period_(period),
          random_(seed),
          play_(std::move(play))
    {
    }

    // The next `count` samples, or as many as remain.
    Signal next(size_t count)
    {
        Signal part(std::min(count, length_ - position_));
        for (; next_ < std::min(length_, position_ + part.size()); next_ += period_) {
            play_(strikes_, next_, random_);
        }
        strikes_.render(part, position_);
        position_ += part.size();
        return part;
    }

private:
    Strikes strikes_;
    size_t length_;
    size_t position_ = 0;
    size_t next_;
    size_t period_;
    Random random_;
    Play play_;
};

// The low ones play often; the high ones take turns, so that the ear can follow each.
Voice chime(size_t length, int band)
{
    return {length, kBeat / 4 * band, kBeat * (2 + band), 2000 + static_cast<uint64_t>(band),
            [notes = notes_of_band(band), band](Strikes& strikes, size_t start, Random& random) {
                const double hertz = notes[random.between(0, static_cast<int>(notes.size()) - 1)];
                strikes.strike(start, hertz, 0.2 / (1 + 0.4 * band), 0.4);
            }};
}

Voice shaker(size_t length)
{
    return {length, 0, kBeat, 3000, [](Strikes& strikes, size_t start, Random& random) {
                constexpr int kGrains = 40;
                for (int i = 0; i < kGrains; ++i) {
                    strikes.strike(start, random.uniform(6500, 14000), 0.006, 0.03);
                }
            }};
}

Voice drum(size_t length)
{
    return {length, 0, 4 * kBeat, 0,
            [](Strikes& strikes, size_t start, Random&) { strikes.strike(start, 55, 0.15, 0.2); }};
}

// Along the walls, neighbours in opposite directions and each at its own pace.
OamdObject orbit(int index, double seconds)
{
    const double turns_per_second = (index % 2 == 0 ? 1 : -1) / (6 + 0.5 * index);
    const double angle = kTurn * (turns_per_second * seconds + 0.4 * index);
    const double right = std::sin(angle);
    const double front = std::cos(angle);
    const double to_wall = 0.5 / std::max(std::abs(right), std::abs(front));
    const double height = index % 3 == 1 ? 1 : index % 3 == 2 ? 0.5 + 0.5 * std::sin(angle / 2) : 0;
    return {.x = 0.5 + to_wall * right, .y = 0.5 - to_wall * front, .z = height};
}

// The objects, then the LFE.
std::vector<Voice> voices(size_t length)
{
    std::vector<Voice> voices;
    for (int index = 0; index < kObjectCount; ++index) {
        voices.push_back(index == kShaker ? shaker(length) : chime(length, index));
    }
    voices.push_back(drum(length));
    return voices;
}

// The scene without its audio.
ObjectScene silent_scene()
{
    ObjectScene scene;
    for (int index = 0; index < kObjectCount; ++index) {
        scene.objects.push_back({.path = [index](double seconds) { return orbit(index, seconds); },
                                 .first_band = index,
                                 .last_band = index == kShaker ? kJocBands - 1 : index});
    }
    return scene;
}

}  // namespace

ObjectScene demo_scene(size_t length)
{
    ObjectScene scene = silent_scene();
    std::vector<Voice> audio = voices(length);
    for (int index = 0; index < kObjectCount; ++index) {
        scene.objects[index].audio = audio[index].next(length);
    }
    scene.lfe = audio.back().next(length);
    return scene;
}

void write_demo_stream(size_t length, const std::function<void(const Frame&)>& take)
{
    const ObjectScene scene = silent_scene();
    std::vector<Voice> audio = voices(length);
    ObjectStreamWriter writer(scene);
    const size_t frame_length = object_stream_config().frame_length();
    for (size_t position = 0; position < length; position += frame_length) {
        Channels bed(kMaxFullChannels, Signal(std::min(frame_length, length - position)));
        for (int index = 0; index < kObjectCount; ++index) {
            add_to_bed(scene.objects[index], audio[index].next(frame_length), position, bed);
        }
        bed.push_back(audio.back().next(frame_length));
        take(writer.write(bed, 0));
    }
}

}  // namespace test
