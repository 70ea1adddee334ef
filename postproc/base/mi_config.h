// The configuration record of the content analysis, its check, and the memory budgeted for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "postproc/base/instance_config.h"

namespace nuv {

inline constexpr size_t kMiAnalysers = 16;
inline constexpr size_t kMiBinauralAnalyser = 15;

// The defaults are the one configuration that the post-processor uses.
struct nuv_tvox_mi_config {
    // Of `profile`; each allows another set of analysers.
    enum : uint32_t { kSpectrumProfile = 1, kHybridProfile = 2, kOpenProfile = 3 };
    // Of `input_mode`.
    enum : uint32_t { kSpectrumInput = 1, kHybridInput = 2 };

    uint32_t rate_index = 1;  // 1 for 48 kHz, 2 for 44.1 kHz, 3 for 32 kHz
    uint32_t frame_length = 1024;
    uint32_t window_frames = 32;
    uint32_t profile = kOpenProfile;
    uint32_t input_mode = kHybridInput;
    uint32_t downmix_mode = 1;
    uint32_t spectrum_mode = 0;  // read in the spectrum profile only
    uint32_t band_count = kHybridBands;
    uint32_t reserved = 0;
    uint32_t history_length = 30;
    std::array<uint32_t, kMiAnalysers> analysers{1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 1, 0};
    uint32_t classifier_enable = 1;
    uint32_t classifier_period = 2;
    std::array<uint32_t, 6> models{0, 1, 1, 1, 1, 1};
    uint32_t binaural_enable = 0;
    uint32_t statistics_enable = 1;
    uint32_t long_window_enable = 0;
    uint32_t half_overlap_enable = 0;
    float threshold = 0.1f;
};

nuv_tvox_mi_config make_mi_config(const InstanceConfig& config);

enum class MiConfigError : uint32_t {
    none = 0,
    rate = 1,
    rate_for_profile = 2,
    window = 3,
    profile = 4,
    downmix_mode = 5,
    spectrum_mode = 6,
    input_mode = 8,
    band_count = 9,
    history_length = 10,
    analyser = 11,
    classifier_period = 12,
    overlap = 13,
    model = 14,
    long_window = 15,
};

// The first rule that the record breaks.
MiConfigError NUV_TVOX_PVT_mi_config_check(const nuv_tvox_mi_config& config);

// In bytes. Writes nothing for a null or faulty record, and skips a null output.
void NUV_TVOX_PVT_memory_sizes(const nuv_tvox_mi_config* config, uint64_t* persistent,
                               uint64_t* scratch);

}  // namespace nuv
