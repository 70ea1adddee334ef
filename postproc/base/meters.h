// What processing reports for display. The chain writes this record; the control side publishes a
// copy of it to the read-back functions, which may run on other threads.
#pragma once

#include "postproc/base/dimensions.h"
#include "zepdec/postproc.h"

namespace nuv {

// The range of the visualiser, in 1/16 dB.
inline constexpr int32_t kLowestReading = -192;
inline constexpr int32_t kHighestReading = 576;

struct VisualiserMeter {
    PerBand<int32_t> gains{};       // 1/16 dB
    PerBand<int32_t> levels{};      // 1/16 dB
    PerBand<float> exact_levels{};  // `levels` in the level unit, before they were limited
};

// All in 1/16 dB.
struct RegulatorMeter {
    uint32_t array_count = 1;
    std::array<PerBand<int32_t>, NUV_TVOX_REGULATOR_CHANNELS> arrays{};
    PerBand<int32_t> levels{};
};

struct Meters {
    VisualiserMeter visualiser;
    RegulatorMeter regulator;
    RegulatorMeter woofer_regulator;
};

}  // namespace nuv
