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
    double last_hop;    // the 100 ms that just ended
};

// The hop under way, over the frames of it heard so far.
struct HopSoFar {
    double loudness;  // LUFS; kSilence before its first frame
    double share;     // of a hop
};

// The power of the last hops, as many as a short-term window holds.
class HopPowers {
public:
    void add(double power)
    {
        powers_[next_] = power;
        next_ = (next_ + 1) % kShortTermHops;
        heard_ = std::min(heard_ + 1, kShortTermHops);
    }
    int heard() const { return heard_; }
    // Of the last `hops`, which were heard.
    double mean(int hops) const
    {
        double sum = 0;
        for (int back = 1; back <= hops; ++back)
            sum += powers_[(next_ - back + kShortTermHops) % kShortTermHops];
        return sum / hops;
    }

private:
    std::array<double, kShortTermHops> powers_{};
    int next_ = 0;
    int heard_ = 0;
};

class Meter {
public:
    static constexpr int kChannels = 2;

    // Clears what was measured. Rates from 8 to 192 kHz.
    void start(int sample_rate);
    // 0 before the first start.
    int sample_rate() const { return sample_rate_; }
    HopSoFar hop_so_far() const;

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
            if (hops_.heard() >= kMomentaryHops) hop(windows());
        }
    }

private:
    // The K-weighting's two stages, the shelf and the high-pass, regrouped so that no frame waits
    // on the one just before it (see the source): a feed-forward filter on the input's second
    // difference, then the poles of each stage, which reach back two and four frames.
    static constexpr int kFeedTaps = 7;
    static constexpr int kDifferenceReach = 2;  // frames back
    static constexpr int kFeedReach = kFeedTaps - 1;
    static constexpr int kPoleReach = 4;
    // The power of this many frames is summed before it joins the hop's.
    static constexpr int kBlockFrames = 256;
    struct Poles {
        double two_back, four_back;  // the weights of those outputs in the next one
    };
    // The frames that the next call reaches back to, oldest first, both channels interleaved.
    template <int kFrames>
    using Past = std::array<double, kFrames * kChannels>;

    void filter(const int16_t* pcm, int frames);
    void filter_block(const int16_t* pcm, int frames);
    void filter_pairs(const int16_t* pcm, int pairs);
    void filter_frame(const int16_t* pcm);
    void close_hop();
    Windows windows() const;
    double loudness(int hops) const;
    static double lufs(double power);

    int sample_rate_ = 0;
    int frames_per_hop_ = 1;
    std::array<double, kFeedTaps> feed_{};  // the newest frame's weight first
    Poles shelf_{};
    Poles high_pass_{};
    std::array<int16_t, kDifferenceReach * kChannels> input_{};
    Past<kFeedReach> difference_{};
    Past<kPoleReach> shelved_{};
    Past<kPoleReach> weighted_{};
    int hop_frames_ = 0;
    double hop_power_ = 0;  // sum of squares over both channels, full scale 32768
    HopPowers hops_;        // of the whole hops, full scale 1
};

}  // namespace tqs::loudness
