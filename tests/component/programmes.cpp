/*
 * Synthesises music, speech scenes and noise beds, brings them to a level and encodes them.
 * Decaying notes and noise bursts build up the stems of a song, which are panned into channels;
 * speech is laid over ambience, a score or both. Finished pieces hold their channels in the coded
 * order, which is rearranged for measuring loudness. Mastering works on a copy of the samples, so
 * one piece can be encoded at several levels.
 */
#include "tests/component/programmes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/support/loudness/loudness.h"
#include "tests/support/measure.h"
#include "tests/support/synthetic_content.h"

namespace test {
namespace {

constexpr double kRate = 48000;
constexpr double kPeakLimit = 0.891;  // -1 dBFS

size_t samples(double seconds)
{
    return static_cast<size_t>(seconds * kRate);
}

// A decaying note of a few partials, `partials` of them with falling weight.
void add_pluck(Signal& signal, size_t start, double hertz, double amplitude, double decay_seconds,
               int partials)
{
    // After four decay times the note is down to e^-4, about 2% of its start, and can be cut off
    // there.
    const size_t end = std::min(signal.size(), start + samples(4 * decay_seconds));
    for (int partial = 1; partial <= partials; ++partial) {
        const double step = 2 * std::numbers::pi * hertz * partial / kRate;
        const double weight = amplitude / partial;
        for (size_t i = start; i < end; ++i) {
            const double t = static_cast<double>(i - start) / kRate;
            signal[i] += static_cast<float>(weight * std::exp(-t / decay_seconds) *
                                            std::sin(step * static_cast<double>(i - start)));
        }
    }
}

// A burst of noise that dies away, low-passed a number of times for a darker sound.
void add_burst(Signal& signal, size_t start, double amplitude, double decay_seconds, int darkness,
               Random& random)
{
    const size_t end = std::min(signal.size(), start + samples(4 * decay_seconds));
    // `start` has to lie within the signal, or the unsigned difference wraps round; song() and
    // film() check that before they call.
    Signal burst(end - start);
    for (size_t i = 0; i < burst.size(); ++i) {
        burst[i] = static_cast<float>(random.uniform(-1, 1) *
                                      std::exp(-static_cast<double>(i) / kRate / decay_seconds));
    }
    for (int pass = 0; pass < darkness; ++pass) burst = low_passed(burst);
    // Scaling comes after the low-pass, so `amplitude` is the RMS of the burst however dark it is.
    // The floor keeps a silent burst from dividing by zero.
    const double gain = amplitude / std::max(rms(burst), 1e-9);
    for (size_t i = 0; i < burst.size(); ++i)
        signal[start + i] += static_cast<float>(gain * burst[i]);
}

// The three stems of a song in a key and at a tempo of its seed.
struct Stems {
    Signal chords;
    Signal bass;
    Signal drums;
};

Stems song(size_t length, uint64_t seed)
{
    Random random(seed);
    const double beat = 60 / random.uniform(92, 132);
    const double root = 110 * std::exp2(random.between(0, 11) / 12.0);
    constexpr int kProgression[][3] = {{0, 4, 7}, {9, 12, 16}, {5, 9, 12}, {7, 11, 14}};
    Stems stems{Signal(length), Signal(length), Signal(length)};
    for (int bar = 0; samples(bar * 4 * beat) < length; ++bar) {
        // The seed picks the chord of the first bar: seed 5 starts on {9, 12, 16}, as 5 % 4 is 1.
        // The entries are semitones above the root.
        const auto& triad =
            kProgression[(static_cast<uint64_t>(bar) + seed) % std::size(kProgression)];
        for (int beat_in_bar = 0; beat_in_bar < 4; ++beat_in_bar) {
            // Counted from the start of the piece, so that rounding to whole samples does not add
            // up from beat to beat.
            const size_t at = samples((bar * 4 + beat_in_bar) * beat);
            if (at >= length) break;
            for (const int note : triad) {
                add_pluck(stems.chords, at, 2 * root * std::exp2(note / 12.0), 0.05, 0.5, 5);
            }
            // The index is 0 on even beats and 2 on odd ones, so the bass alternates between the
            // lowest and the highest note of the triad.
            add_pluck(stems.bass, at, root / 2 * std::exp2(triad[beat_in_bar % 2 * 2] / 12.0), 0.2,
                      0.25, 3);
            add_pluck(stems.drums, at, 55, beat_in_bar % 2 == 0 ? 0.5 : 0.15, 0.08, 1);   // kick
            if (beat_in_bar % 2 == 1) add_burst(stems.drums, at, 0.12, 0.06, 1, random);  // snare
            for (const double half : {0.0, 0.5}) {
                const size_t hat = samples((bar * 4 + beat_in_bar + half) * beat);
                if (hat < length) add_burst(stems.drums, hat, 0.03, 0.015, 0, random);
            }
        }
    }
    return stems;
}

// `signal` later by `seconds` and `decibels` quieter: the room's answer.
Signal echo(const Signal& signal, double seconds, double decibels)
{
    Signal late(signal.size());
    const size_t delay = samples(seconds);
    for (size_t i = delay; i < signal.size(); ++i) late[i] = signal[i - delay];
    return scaled(late, from_db(decibels));
}

// Adds the parts up at linear gains. They are only read, so the result may replace one of them, as
// in film().
Signal sum(std::initializer_list<std::pair<const Signal*, double>> parts, size_t length)
{
    Signal out(length);
    for (const auto& [part, gain] : parts) out = mixed(out, scaled(*part, gain));
    return out;
}

// Diffuse noise, darker than white as most ambience is, independent in each channel.
Channels ambience(int count, size_t length, double level, uint64_t seed)
{
    Channels channels;
    for (int c = 0; c < count; ++c) {
        const Signal diffuse = low_passed(noise(length, 1, seed + static_cast<uint64_t>(c)));
        channels.push_back(scaled(diffuse, level / rms(diffuse)));
    }
    return channels;
}

// Speech and its surroundings in the coded order: speech in C, or in both channels of stereo.
// `around` is L and R, or L, R, Ls, Rs and perhaps a share of the centre.
Piece centred(std::string name, const Signal& speech, Channels around)
{
    // The count of surrounding channels alone decides the layout: exactly two mean stereo, and
    // anything else has to be at least four.
    if (around.size() == 2) {
        return {std::move(name), {mixed(speech, around[0]), mixed(speech, around[1])}};
    }
    return {std::move(name),
            {around[0], around.size() > 4 ? mixed(speech, around[4]) : speech, around[1], around[2],
             around[3]}};
}

// Each stem in L, C and R at a pan of its own, and the echo of the chords in the surrounds.
Channels mix(const Stems& stems, int channels, double centre)
{
    const size_t length = stems.chords.size();
    const Signal chords_late = echo(stems.chords, 0.023, -6);
    const Signal chords_later = echo(stems.chords, 0.031, -6);
    if (channels == 2) {
        return {sum({{&stems.chords, 0.9},
                     {&stems.bass, 0.7},
                     {&stems.drums, 0.8},
                     {&chords_late, 0.4}},
                    length),
                sum({{&stems.chords, 0.6},
                     {&stems.bass, 0.7},
                     {&stems.drums, 0.6},
                     {&chords_later, 0.5}},
                    length)};
    }
    return {sum({{&stems.chords, 0.8}, {&stems.bass, 0.5}, {&stems.drums, 0.6}}, length),
            sum({{&stems.chords, 0.4 * centre},
                 {&stems.bass, 0.7 * centre},
                 {&stems.drums, 0.6 * centre}},
                length),
            sum({{&stems.chords, 0.6}, {&stems.bass, 0.5}, {&stems.drums, 0.5}}, length),
            chords_late, chords_later};
}

// A gain that follows the loudest channel at once and lets go over 50 ms.
void limit_peaks(Channels& channels)
{
    const size_t length = channels.front().size();
    constexpr size_t kLookAhead = 48;
    // What each sample needs on its own: a peak of 1.2 gives 0.891 / 1.2 = 0.7425. It is complete
    // before the loop below, which looks ahead and overwrites the channels.
    std::vector<float> need(length, 1);
    for (size_t i = 0; i < length; ++i) {
        float peak = 0;
        for (const Signal& channel : channels) peak = std::max(peak, std::abs(channel[i]));
        if (peak > kPeakLimit) need[i] = static_cast<float>(kPeakLimit / peak);
    }
    const auto release = static_cast<float>(1 - 1 / (0.05 * kRate));
    float gain = 1;
    for (size_t i = 0; i < length; ++i) {
        float lowest = 1;
        for (size_t j = i; j < std::min(length, i + kLookAhead); ++j)
            lowest = std::min(lowest, need[j]);
        // Falls at once, up to 47 samples before a peak, and otherwise closes 1/2400 of its
        // distance to 1 per sample. The window includes sample i itself, so the gain stays within
        // what that sample needs.
        gain = std::min(lowest, 1 - release * (1 - gain));
        for (Signal& channel : channels) channel[i] *= gain;
    }
}

Frames encoded(const Piece& programme, const Channels& pcm)
{
    return StreamWriter({.acmod = programme.acmod(), .kbps = 448, .sample_rate = programme.rate})
        .write_all(pcm);
}

}  // namespace

Channels Piece::played() const
{
    if (coded.size() == 2) return coded;
    // From L, C, R, Ls, Rs to L, R, C, LFE, Ls, Rs. BS.1770 weighs the surrounds more and leaves
    // out the LFE, so a wrong order would give a wrong loudness.
    return {coded[0], coded[2], coded[1], Signal(coded[0].size()), coded[3], coded[4]};
}

double Piece::loudness() const
{
    return integrated_loudness(played());
}

Frames Piece::at(double lufs) const
{
    Channels pcm = coded;
    // The limiter takes a little loudness, which the next pass gives back.
    for (int pass = 0; pass < 3; ++pass) {
        Piece now{name, pcm, rate};
        // If the limiter took 0.5 dB in the pass before, this gain is +0.5 dB. The limiter also
        // ends the last pass, so the peak limit holds and what it takes there stays lost.
        const double gain = from_db(lufs - now.loudness());
        for (Signal& channel : pcm) channel = scaled(channel, gain);
        limit_peaks(pcm);
    }
    return encoded(*this, pcm);
}

Frames Piece::gained(double decibels) const
{
    Channels pcm = coded;
    // No limiter here: speech plus bed and speech minus bed peak at different points, so it would
    // treat the two signs differently.
    for (Signal& channel : pcm) channel = scaled(channel, from_db(decibels));
    return encoded(*this, pcm);
}

Piece speech(int channels, size_t length, uint64_t seed)
{
    const Signal line = line_of_speech(length, kRate, seed);
    const int around = channels == 2 ? 2 : 4;
    return centred("speech", line, ambience(around, length, rms(line) * from_db(-30), seed));
}

Piece shared_music(int channels, size_t length, uint64_t seed)
{
    return {"music of shared stems", mix(song(length, seed), channels, 1)};
}

Piece independent_music(int channels, size_t length, uint64_t seed)
{
    Piece programme{"music of independent channels", {}};
    for (int c = 0; c < (channels == 2 ? 2 : 5); ++c) {
        // Seeds 100 apart give each channel its own draw of key and tempo. As 100 is a multiple of
        // 4, all channels still begin on the same step of the progression.
        const Stems stems = song(length, seed + 100 * static_cast<uint64_t>(c));
        programme.coded.push_back(
            sum({{&stems.chords, 1}, {&stems.bass, 0.6}, {&stems.drums, 0.6}}, length));
    }
    return programme;
}

Piece film(int channels, size_t length, uint64_t seed)
{
    const Signal line = line_of_speech(length, kRate, seed);
    Random random(seed);
    const int around = channels == 2 ? 2 : 4;
    Channels effects = ambience(around, length, rms(line) * from_db(-14), seed);
    Signal crashes(length);
    for (size_t at = samples(random.uniform(1, 3)); at < length;
         at += samples(random.uniform(2, 6))) {
        add_burst(crashes, at, rms(line) * 2, random.uniform(0.2, 0.8), 2, random);
    }
    const Channels score = mix(song(length, seed + 7), channels, 0.3);
    for (size_t c = 0; c < effects.size(); ++c) {
        // The score leaves the centre to the dialogue.
        const Signal& score_part = channels == 2 || c == 0 ? score[c] : score[c + 1];
        effects[c] = sum({{&effects[c], 1},
                          {&crashes, c < 2 ? 1.0 : 0.6},
                          {&score_part, 0.5 * rms(line) / rms(score_part)}},
                         length);
    }
    return centred("film", line, effects);
}

Piece dialogue_over(Bed bed, double below, int channels, size_t length, double sign)
{
    const Signal line = syllables(length, kRate);
    Channels around;
    if (bed == Bed::noise) {
        // The seeds here are fixed, so that calls with sign 1 and -1 make the same bed.
        around = ambience(channels == 2 ? 1 : 4, length, 1, 10);
        // Opposite signs in L and R cancel in their sum, so the middle holds only speech.
        if (channels == 2) around.push_back(scaled(around[0], -1));
    } else {
        // In the order of centred(): the fronts and surrounds, then the centre's share.
        const Channels music = mix(song(length, 5), channels, 0.5);
        around = channels == 2 ? music : Channels{music[0], music[2], music[3], music[4], music[1]};
    }
    const Signal silence(length);
    // Speech and bed are measured apart but in the final layout, so that the channel weights are
    // the same. With speech at -20 LUFS, the bed at -17 and `below` 8, the gain is -20 - 8 + 17 =
    // -11 dB.
    const double gain = from_db(centred("", line, Channels(around.size(), silence)).loudness() -
                                below - centred("", silence, around).loudness());
    for (Signal& channel : around) channel = scaled(channel, sign * gain);
    return centred(bed == Bed::noise ? "dialogue over noise" : "dialogue over music", line, around);
}

}  // namespace test
