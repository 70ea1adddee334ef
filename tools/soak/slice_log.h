// The recent output of one component, slice by slice, keyed by the output's timestamps, so that two
// components can be compared even where one of them has lost a frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace soak {

struct SliceLevel {
    int64_t timestampUs = -1;
    double meanSquare = 0;  // over every sample of every channel, full scale 1
    uint32_t channels = 0;
};

// A window of both logs, over the timestamps that both have.
struct Comparison {
    double damagedMeanSquare = 0;  // summed over the slices
    double twinMeanSquare = 0;
    size_t slices = 0;
    size_t lostSlices = 0;  // that the twin has and the damaged component has not
    bool channelsDiffer = false;

    // Damaged against twin, per sample.
    double differenceDb() const;
};

class SliceLog {
public:
    static constexpr size_t kCapacity = 256;  // 8 s at 48 kHz

    // `pcm` is interleaved and may hold several slices; the later ones follow on in time.
    void add(int64_t timestampUs, std::span<const int16_t> pcm, uint32_t channels,
             uint32_t sampleRate);

    // Nothing before the first output.
    int64_t latestUs() const { return mLatestUs; }

    friend Comparison compare(const SliceLog& damaged, const SliceLog& twin, int64_t fromUs,
                              int64_t toUs);

private:
    const SliceLevel* find(int64_t timestampUs) const;

    std::array<SliceLevel, kCapacity> mSlices{};
    size_t mNext = 0;
    int64_t mLatestUs = -1;
};

}  // namespace soak
