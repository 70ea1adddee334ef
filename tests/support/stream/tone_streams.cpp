/*
 * Gives each channel a steady tone of its own and later names the tone found in each decoded
 * channel. tone_frames() encodes the tones, and tone_gains() measures them over the last two
 * slices, away from the start of the signal. Both take frequencies from hertz_of(), so a tone
 * keeps its index through coding.
 */
#include "tests/support/stream/tone_streams.h"

#include <algorithm>
#include <cmath>

namespace test {
namespace {

constexpr double kTolerance = 0.002;

// A whole number of periods in a slice at 48 kHz.
double hertz_of(int tone)
{
    // Tone 0 makes 3 periods in 1536 samples, 93.75 Hz; tone 11 makes 14, 437.5 Hz.
    return (tone + 3) * 48000.0 / kSliceLength;
}

int tone_of(const Signal& channel, double gain)
{
    const std::vector<double> gains = tone_gains(channel);
    // Negated so that a NaN gain counts as audible and cannot pass for silence.
    const auto audible = std::ranges::count_if(gains, [](double it) { return !(it < kTolerance); });
    if (audible == 0) return kSilent;
    const auto strongest = std::ranges::max_element(gains);
    const bool is_right = audible == 1 && std::abs(*strongest - gain) < kTolerance;
    return is_right ? static_cast<int>(strongest - gains.begin()) : kOtherSound;
}

}  // namespace

StreamConfig dependent_stream(int chanmap, int acmod, bool lfe)
{
    return {
        .acmod = acmod, .lfe = lfe, .kbps = 448, .type = StreamType::dependent, .chanmap = chanmap};
}

Frames tone_frames(const StreamConfig& config, int frame_count, int first_tone)
{
    Channels pcm;
    for (int channel = 0; channel < config.channels(); ++channel) {
        pcm.push_back(tone(size_t{1} * frame_count * config.frame_length(),
                           hertz_of(first_tone + channel), kToneAmplitude));
    }
    return StreamWriter(config).write_all(pcm);
}

// The signal must hold at least 3072 samples.
std::vector<double> tone_gains(Samples signal)
{
    std::vector<double> gains;
    for (int index = 0; index < kToneCount; ++index) {
        gains.push_back(std::abs(tone_at(signal.last(2 * kSliceLength), hertz_of(index))) /
                        kToneAmplitude);
    }
    return gains;
}

std::vector<int> tones_of(const Channels& channels, double gain)
{
    std::vector<int> tones;
    for (const Signal& channel : channels) tones.push_back(tone_of(channel, gain));
    return tones;
}

void flip_bit(Frame& frame, size_t bit)
{
    // Bit 0 is the top bit of byte 0; bit 10 is 0x20 in byte 1.
    frame.bytes[bit / 8] ^= static_cast<uint8_t>(0x80 >> bit % 8);
}

Bytes byte_swapped(Bytes bytes)
{
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

}  // namespace test
