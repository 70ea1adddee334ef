// The loudness of the component's two-channel output by ITU-R BS.1770: K-weighted power over
// windows of four hops of about 100 ms (the momentary loudness of EBU Tech 3341). A hop is a whole
// number of the filters' blocks of 32 frames, so at 44.1 kHz it is 100.1 ms. Allocates nothing.
#pragma once

#include <zepdec/dsp/block_filters.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace korva {

class LoudnessMeter {
public:
    static constexpr int kChannels = 2;
    // The loudness of a window that holds nothing but zeros.
    static constexpr double kSilence = -200;

    // Clears what was measured. Rates from 8 to 192 kHz.
    void start(int sampleRate);
    // 0 before the first start.
    int sampleRate() const { return mSampleRate; }

    // Interleaved stereo; calls `window(lufs)` for every window that these frames complete. The
    // first comes 400 ms after the start.
    template <class Window>
    void add(const int16_t* pcm, int frames, Window&& window)
    {
        for (int done = 0; done < frames;) {
            const int taken = std::min(frames - done, kBlock - mBlockFrames);
            take(pcm + done * kChannels, taken);
            done += taken;
            if (mBlockFrames < kBlock) continue;
            filterBlock();
            if (mHopFrames < mFramesPerHop) continue;
            closeHop();
            if (mHopCount == kHopsPerWindow) window(windowLoudness());
        }
    }

private:
    static constexpr int kHopsPerWindow = 4;
    static constexpr int kBlock = int{TQS_BLOCK_LENGTH};

    void take(const int16_t* pcm, int frames);
    void filterBlock();
    void closeHop();
    double windowLoudness() const;

    int mSampleRate = 0;
    tqs_biquad_coef mShelf{};
    tqs_biquad_coef mHighPass{};
    struct Channel {
        tqs_biquad_state shelf{};
        tqs_biquad_state highPass{};
        std::array<float, kBlock> block{};
    };
    std::array<Channel, kChannels> mChannels{};
    int mBlockFrames = 0;  // gathered in the channels' blocks
    int mFramesPerHop = 0;
    int mHopFrames = 0;
    double mHopPower = 0;  // sum of squares, full scale 1
    std::array<double, kHopsPerWindow> mHops{};
    int mHopCount = 0;  // of the window, up to kHopsPerWindow
    int mNextHop = 0;
};

}  // namespace korva
