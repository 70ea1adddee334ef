// What is fixed for the life of an instance: the caller's init record in normalised form.
#pragma once

#include <optional>

#include "postproc/base/rate_config.h"
#include "zepdec/postproc.h"

namespace nuv {

enum class FeatureProfile { full, reduced, minimal };
enum class VirtualBassVariant { none, inlined, fft };

// In slots.
inline constexpr uint32_t kInlineBassDelay = 7;
inline constexpr uint32_t kFftBassDelay = 16;

inline constexpr uint32_t kMinChannelCapacity = 2;

struct InstanceConfig {
    const RateConfig* rate;
    uint32_t max_channels;  // 2 to 12
    FeatureProfile profile;
    VirtualBassVariant virtual_bass;
    bool mi_process_disable;
    bool mi_extended_analysis;

    bool has_content_analysis() const { return !mi_process_disable || mi_extended_analysis; }
    // The equalizers, the bass tools and the regulators after the mix matrix.
    bool has_tail() const { return profile == FeatureProfile::full; }
    // The virtualizers and the surround boost.
    bool has_virtualizers() const { return profile != FeatureProfile::minimal; }
};

// Empty for an unsupported sample rate.
std::optional<InstanceConfig> make_instance_config(const nuv_tvox_init_info& info);

}  // namespace nuv
