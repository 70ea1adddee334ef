// Collects the slots of the band signal into analysis frames of 1024 samples.
#pragma once

#include <array>
#include <cstdint>

#include "postproc/base/band_buffer.h"

namespace nuv {

inline constexpr unsigned kMiSlotsPerFrame = 16;
inline constexpr unsigned kMiMaxChannels = 3;

// One value per hybrid band, padded with zeros to whole vectors.
using MiBands = std::array<float, kHybridSlotStride>;

// One slot of left, right and centre, as far as the input has them.
struct MiSlotView {
    unsigned channel_count = 0;
    std::array<const tqs_cplx*, kMiMaxChannels> channels{};  // kHybridSlotStride values each
};

// What the binaural analysis needs of one stereo slot.
struct MiCapturedSlot {
    MiBands left_magnitude;
    MiBands right_magnitude;
    MiBands cross_re;  // left * conj(right)
    MiBands cross_im;
};
using nuv_tvox_mi_capture = std::array<MiCapturedSlot, kMiSlotsPerFrame>;

// The magnitude spectrum of the mono downmix, in block floating point.
struct nuv_tvox_mi_frame {
    static constexpr int kSumShift = 7;

    MiBands magnitudes{};  // true magnitude * 2^exponent
    float sum = 0;         // of `magnitudes`, times 2^-kSumShift
    int exponent = 0;
    nuv_tvox_mi_capture* capture = nullptr;  // null without binaural analysis
};

struct nuv_tvox_mi_frame_slot {
    bool ready = false;  // the last slot completed `frame`
    nuv_tvox_mi_frame frame;
};

// A frame on its true scale, to which all thresholds of the features refer.
struct MiSpectrum {
    explicit MiSpectrum(const nuv_tvox_mi_frame& frame);

    float sum(unsigned first, unsigned end) const;

    MiBands magnitudes;
    float total;
    int exponent;  // no magnitude of an unclipped signal reaches 2^-exponent
};

struct nuv_tvox_mi_accumulator {
    // What is analysed of three or more channels.
    enum : uint32_t { kFrontDownmix = 1, kCentreOnly = 2 };

    // Closes a frame into `out` with every sixteenth slot.
    void add(const MiSlotView& view, nuv_tvox_mi_frame_slot& out);

    uint32_t downmix_mode = kFrontDownmix;
    bool capture_enable = false;
    unsigned slot_count = 0;
    MiBands power{};

private:
    void add_power(const MiSlotView& view);
    void close(unsigned channel_count, nuv_tvox_mi_frame& frame) const;
};

}  // namespace nuv
