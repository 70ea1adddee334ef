#include "tests/support/stream/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace test {
namespace {

constexpr double kSampleRate = 48000;
constexpr double kTurn = 2 * std::numbers::pi;
constexpr int kObjectCount = 15;
constexpr int kShaker = kObjectCount - 1;
constexpr size_t kBeat = 12000;
constexpr double kQmfBandHertz = 375;

// A decaying tone, its onset soft enough to keep it within its band.
void strike(Signal& signal, size_t start, double hertz, double level, double decay_seconds)
{
    constexpr double kAttack = 0.012 * kSampleRate;
    constexpr double kDecaysToSilence = 9;
    const double decay = decay_seconds * kSampleRate;
    const size_t end =
        std::min(signal.size(), start + static_cast<size_t>(kDecaysToSilence * decay));
    const auto step = std::polar(std::exp(-1 / decay), kTurn * hertz / kSampleRate);
    std::complex<double> phasor = level;
    for (size_t i = start; i < end; ++i, phasor *= step) {
        const double onset = std::min(static_cast<double>(i - start) / kAttack, 1.0);
        signal[i] += static_cast<float>(onset * onset * (3 - 2 * onset) * phasor.imag());
    }
}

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

// The low ones play often; the high ones take turns, so that the ear can follow each.
Signal chime(size_t length, int band)
{
    Random random(2000 + band);
    const std::vector<double> notes = notes_of_band(band);
    const size_t period = kBeat * (2 + band);
    Signal signal(length);
    for (size_t start = kBeat / 4 * band; start < length; start += period) {
        const double hertz = notes[random.between(0, static_cast<int>(notes.size()) - 1)];
        strike(signal, start, hertz, 0.2 / (1 + 0.4 * band), 0.4);
    }
    return signal;
}

Signal shaker(size_t length)
{
    constexpr int kGrains = 40;
    Random random(3000);
    Signal signal(length);
    for (size_t start = 0; start < length; start += kBeat) {
        for (int i = 0; i < kGrains; ++i) {
            strike(signal, start, random.uniform(6500, 14000), 0.006, 0.03);
        }
    }
    return signal;
}

Signal drum(size_t length)
{
    Signal signal(length);
    for (size_t start = 0; start < length; start += 4 * kBeat) strike(signal, start, 55, 0.15, 0.2);
    return signal;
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

}  // namespace

ObjectScene demo_scene(size_t length)
{
    ObjectScene scene{.lfe = drum(length)};
    for (int index = 0; index < kObjectCount; ++index) {
        scene.objects.push_back({.audio = index == kShaker ? shaker(length) : chime(length, index),
                                 .path = [index](double seconds) { return orbit(index, seconds); },
                                 .first_band = index,
                                 .last_band = index == kShaker ? kJocBands - 1 : index});
    }
    return scene;
}

}  // namespace test
