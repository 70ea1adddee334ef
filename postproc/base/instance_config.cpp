/*
 * Normalises the caller's init record into a fixed configuration. Only the sample rate lookup can
 * fail; other values are clamped or fall back to a default.
 */
#include "postproc/base/instance_config.h"

#include <algorithm>

namespace nuv {
namespace {

FeatureProfile to_profile(uint32_t value)
{
    // An unknown value gives the full profile rather than an error, so nothing is switched off by
    // it.
    switch (value) {
        case NUV_TVOX_PROFILE_REDUCED: return FeatureProfile::reduced;
        case NUV_TVOX_PROFILE_MINIMAL: return FeatureProfile::minimal;
        default: return FeatureProfile::full;
    }
}

VirtualBassVariant to_virtual_bass_variant(uint32_t value)
{
    // An unknown value leaves virtual bass off.
    switch (value) {
        case NUV_TVOX_VIRTUAL_BASS_INLINE: return VirtualBassVariant::inlined;
        case NUV_TVOX_VIRTUAL_BASS_FFT: return VirtualBassVariant::fft;
        default: return VirtualBassVariant::none;
    }
}

}  // namespace

std::optional<InstanceConfig> make_instance_config(const nuv_tvox_init_info& info)
{
    // The result keeps this pointer rather than a copy, so the table entry must outlive the
    // instance.
    const RateConfig* rate = find_rate_config(info.sample_rate, info.filterbank_mode);
    if (rate == nullptr) {
        return std::nullopt;
    }
    return InstanceConfig{
        .rate = rate,
        .max_channels = std::clamp(info.max_channels, kMinChannelCapacity, kMaxChannels),
        .profile = to_profile(info.feature_profile),
        .virtual_bass = to_virtual_bass_variant(info.virtual_bass_process_enable),
        .mi_process_disable = info.mi_process_disable != 0,
        .mi_extended_analysis = info.mi_extended_analysis != 0,
    };
}

}  // namespace nuv
