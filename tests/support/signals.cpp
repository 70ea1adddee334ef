/*
 * Generates and alters buffers of samples and bytes, with Random as the one source of chance. Each
 * draw moves the state of a Random on, so a result depends on the seed and on the order of the
 * draws. noise() and babble() seed their own generator, while the functions on bytes advance the
 * caller's. Functions that alter a buffer take it by value and return the changed copy.
 */
#include "tests/support/signals.h"

#include <cmath>
#include <numbers>

namespace test {

uint32_t Random::next()
{
    // SplitMix64.
    uint64_t bits = state_ += 0x9E3779B97F4A7C15;
    bits = (bits ^ bits >> 30) * 0xBF58476D1CE4E5B9;
    bits = (bits ^ bits >> 27) * 0x94D049BB133111EB;
    return static_cast<uint32_t>((bits ^ bits >> 31) >> 32);
}

int Random::between(int low, int high)
{
    // The 64-bit span cannot overflow, even from the lowest int to the highest. high must not be
    // below low, as high == low - 1 would make the divisor zero.
    return static_cast<int>(low + next() % (int64_t{high} - low + 1));
}

double Random::uniform(double low, double high)
{
    // The factor 2^-32 maps a draw to 0 up to, but not including, 1.
    return low + (high - low) * next() * 0x1p-32;
}

Signal tone(size_t length, double hertz, double amplitude, double rate, double phase)
{
    Signal signal(length);
    const double step = 2 * std::numbers::pi * hertz / rate;
    for (size_t i = 0; i < length; ++i) {
        signal[i] = static_cast<float>(amplitude * std::sin(step * static_cast<double>(i) + phase));
    }
    return signal;
}

Signal noise(size_t length, double peak, uint64_t seed)
{
    Random random(seed);
    Signal signal(length);
    for (float& sample : signal) sample = static_cast<float>(random.uniform(-peak, peak));
    return signal;
}

Signal babble(size_t length, double amplitude, double rate)
{
    const auto syllable = static_cast<size_t>(0.12 * rate);
    Random random(5);
    Signal speech(length);
    // At 48 kHz a syllable has 5760 samples and the next one starts after 8640, which leaves a
    // pause of 2880. A signal no longer than one syllable stays silent.
    for (size_t start = 0; start + syllable < length; start += syllable * 3 / 2) {
        const double formant = random.uniform(700, 2200);
        // The ratio 1 gets the full amplitude and the seven others 0.4 of it, so the sum can peak
        // at up to 3.8 times the amplitude.
        for (const double ratio : {0.4, 0.6, 0.8, 1.0, 1.3, 1.6, 2.0, 2.5}) {
            const Signal partial =
                tone(syllable, formant * ratio, amplitude * (ratio == 1 ? 1 : 0.4), rate);
            for (size_t i = 0; i < syllable; ++i) speech[start + i] += partial[i];
        }
    }
    return speech;
}

Signal impulse(size_t length, size_t position, double height)
{
    Signal signal(length);
    signal.at(position) = static_cast<float>(height);
    return signal;
}

Signal scaled(Signal signal, double gain)
{
    for (float& sample : signal) sample = static_cast<float>(sample * gain);
    return signal;
}

Signal low_passed(Signal signal)
{
    // Each pass starts from silence and has a gain of 0.15 + 0.85 = 1 for a constant signal.
    for (int pole = 0; pole < 3; ++pole) {
        float state = 0;
        for (float& sample : signal) sample = state = 0.15f * sample + 0.85f * state;
    }
    return signal;
}

Signal mixed(Signal a, const Signal& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] += b[i];
    return a;
}

Bytes with_flipped_bits(Bytes bytes, int most, Random& random)
{
    // A bit that is drawn twice flips back. Empty input comes back empty, though the number of
    // flips is still drawn from the generator.
    for (int flips = random.between(1, most); flips > 0 && !bytes.empty(); --flips) {
        const size_t bit = random.next() % (bytes.size() * 8);
        // Bits count from the top of each byte: bit 10 is the mask 0x20 in byte 1.
        bytes[bit / 8] ^= static_cast<uint8_t>(0x80 >> bit % 8);
    }
    return bytes;
}

Bytes junk_with_false_headers(size_t length, Random& random)
{
    constexpr size_t kSpacing = 256;
    Bytes bytes(length);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random.next());
    // The bound leaves room for both bytes of the last sync word. What follows each of them keeps
    // its random values.
    for (size_t at = 0; at + 2 <= length; at += kSpacing) {
        bytes[at] = 0x0B;
        bytes[at + 1] = 0x77;
    }
    return bytes;
}

}  // namespace test
