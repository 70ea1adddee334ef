// Signals that the trained models take for music, speech and noise.
#pragma once

#include <cmath>
#include <utility>

#include "tests/support/signals.h"

namespace test {

// Four plucked triads, half a second each.
inline Signal chords(size_t length, double rate)
{
    // Offsets in semitones from 261.6 Hz, one row for a triad.
    const int notes[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
    const auto chord_length = static_cast<size_t>(rate / 2);
    Signal bar;
    for (const auto& triad : notes) {
        Signal chord(chord_length);
        for (const int note : triad) {
            for (const int harmonic : {1, 2, 3, 4, 6}) {
                // Twelve semitones double the frequency: note -3 gives about 220 Hz, and its
                // harmonic 2 about 440 Hz. Higher harmonics are quieter, 0.03 divided by their
                // number.
                const double hertz = 261.6 * std::exp2(note / 12.0) * harmonic;
                chord = mixed(chord, tone(chord_length, hertz, 0.03 / harmonic, rate));
            }
        }
        // The gain starts again at 1 for each chord, which makes the pluck. Over the chord's rate
        // / 2 samples it falls to about 1/e, or 0.37, whatever the rate.
        float gain = 1;
        for (const float sample : chord)
            bar.push_back(sample * (gain *= 1 - 2 / static_cast<float>(rate)));
    }
    Signal signal(length);
    // The bar of two seconds repeats until `length` is filled. The modulo needs a bar that is not
    // empty, so `rate` must be at least 2.
    for (size_t i = 0; i < length; ++i) signal[i] = bar[i % bar.size()];
    return signal;
}

// A buzz with a gliding pitch and three moving formants.
inline Signal syllable(double rate, Random& random)
{
    const double pitch = random.uniform(100, 150);
    Signal signal(static_cast<size_t>(random.uniform(0.1, 0.3) * rate));
    const auto progress = [&](size_t i) {
        return static_cast<double>(i) / static_cast<double>(signal.size());
    };
    double phase = 0;
    for (size_t i = 0; i < signal.size(); ++i) {
        // Phase counts cycles and is summed sample by sample, so that the glide from 1.1 to 0.9
        // times the pitch makes no jump in the wave.
        phase += pitch * (1.1 - 0.2 * progress(i)) / rate;
        // A sawtooth between -0.5 and 0.5 under half a sine, which starts and ends the syllable
        // near silence.
        signal[i] =
            static_cast<float>((phase - std::floor(phase) - 0.5) * std::sin(M_PI * progress(i)));
    }
    // The resonators run in series: each filters in place what the one before it left in `signal`.
    for (const auto& [low, high] : {std::pair{300, 800}, {900, 2200}, {2400, 3200}}) {
        const double from = random.uniform(low, high);
        const double to = random.uniform(low, high);
        // The pole radius sets a bandwidth of about 90 Hz. At 48000 Hz it is about 0.994; it has
        // to stay below 1 or the filter would ring without end.
        const double radius = 1 - M_PI * 90 / rate;
        double last = 0;
        double before_last = 0;
        for (size_t i = 0; i < signal.size(); ++i) {
            const double pull =
                2 * radius * std::cos(2 * M_PI * std::lerp(from, to, progress(i)) / rate);
            // The input is weighted by 1 - pull + radius², which gives a constant input a gain of
            // 1 wherever the formant lies.
            const double now =
                signal[i] + pull * (last - signal[i]) + radius * radius * (signal[i] - before_last);
            before_last = std::exchange(last, now);
            signal[i] = static_cast<float>(now);
        }
    }
    return scaled(signal, random.uniform(0.03, 0.15));
}

// Syllables, some of them followed by a hiss or a pause. Another seed is another line.
inline Signal line_of_speech(size_t length, double rate, uint64_t seed)
{
    Random random(seed);
    Signal signal;
    const auto append = [&](const Signal& part) {
        signal.insert(signal.end(), part.begin(), part.end());
    };
    // Whole parts are appended, so the last one may overshoot `length`; the resize below cuts it.
    while (signal.size() < length) {
        append(syllable(rate, random));
        const auto gap = static_cast<size_t>(random.uniform(0.04, 0.15) * rate);
        const int kind = random.between(0, 2);
        // Kind 0 lets the next syllable follow directly, 1 adds a hiss, and the other a pause with
        // noise a hundred times weaker. The gap is drawn from `random` even when it goes unused.
        if (kind != 0) append(noise(gap, kind == 1 ? 0.01 : 0.0001, random.next()));
    }
    signal.resize(length);
    return signal;
}

inline Signal syllables(size_t length, double rate)
{
    // The fixed seed gives the same line at every call with the same length and rate.
    return line_of_speech(length, rate, 3);
}

inline Signal steady_noise(size_t length, double)
{
    return noise(length, 0.05);
}

}  // namespace test
