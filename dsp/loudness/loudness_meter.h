// The loudness of two channels by ITU-R BS.1770: K-weighted power over the windows of EBU Tech
// 3341, momentary (400 ms) and short-term (3 s), which slide by a hop of 100 ms. Allocates nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace tqs::loudness {

// Every fact of the measure that its users share lives here.
inline constexpr int kHopsPerSecond = 10;
inline constexpr double kHopSeconds = 1.0 / kHopsPerSecond;
inline constexpr int kMomentaryHops = 4;      // 400 ms
inline constexpr int kShortTermHops = 30;     // 3 s
inline constexpr double kAbsoluteGate = -70;  // LUFS
inline constexpr double kRelativeGate = -10;  // LU below the gated loudness
// The loudness of a window that holds nothing but zeros.
inline constexpr double kSilence = -200;  // LUFS

// LUFS, at the end of a hop.
struct Windows {
    double momentary;
    double short_term;  // over the hops heard so far, while they are fewer than 3 s
};

class Meter {
public:
    static constexpr int kChannels = 2;

    // Clears what was measured. Rates from 8 to 192 kHz.
    void start(int sample_rate);
    // 0 before the first start.
    int sample_rate() const { return sample_rate_; }

    // Interleaved stereo, full scale 32768; calls `hop(Windows)` at the end of every hop that these
    // frames complete from the fourth on, so the first call comes 400 ms after the start. Runs
    // under the caller's denormal guard.
    template <class Hop>
    void add(const int16_t* pcm, int frames, Hop&& hop)
    {
        while (frames > 0) {
            const int taken = std::min(frames, frames_per_hop_ - hop_frames_);
            filter(pcm, taken);
            pcm += taken * kChannels;
            frames -= taken;
            if (hop_frames_ < frames_per_hop_) continue;
            close_hop();
            if (hops_heard_ >= kMomentaryHops) hop(windows());
        }
    }

    // A value of each channel.
    using Pair = double __attribute__((vector_size(kChannels * sizeof(double))));
    // One stage of the K-weighting: b0 + b1 z^-1 + b2 z^-2 over 1 - minus_a1 z^-1 - minus_a2 z^-2.
    struct Stage {
        Pair b0, b1, b2, minus_a1, minus_a2;
    };

private:
    void filter(const int16_t* pcm, int frames);
    void close_hop();
    Windows windows() const;
    double loudness(int hops) const;

    int sample_rate_ = 0;
    int frames_per_hop_ = 1;
    Stage shelf_{};
    Stage high_pass_{};
    // The last two inputs and outputs of the shelf, and outputs of the high-pass.
    Pair in1_{}, in2_{}, shelved1_{}, shelved2_{}, weighted1_{}, weighted2_{};
    int hop_frames_ = 0;
    double hop_power_ = 0;  // sum of squares over both channels, full scale 32768
    std::array<double, kShortTermHops> hops_{};  // a ring of the last hops' power
    int next_hop_ = 0;
    int hops_heard_ = 0;  // up to kShortTermHops
};

}  // namespace tqs::loudness
