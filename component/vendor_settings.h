// The vendor parameters on their way from the parameter set to the configuration library.
#pragma once

#include <deccfg/dec_config.h>

#include <cstdint>

namespace android {

// Each initial value means "not set".
struct VendorSettings {
    int32_t jovState = -1;
    int32_t profileIndex = -1;
    uint32_t activeDevice = 0;  // Android audio output-device bits
    int32_t outputLevel = 0;    // dB
    int32_t deGain = korva::kDeGainUnset;
};

// The configuration library's category for a mask of output devices.
unsigned deviceCategory(uint32_t deviceMask);

// At start: hands on the settings that are set.
void applyInitialSettings(const VendorSettings& settings, korva::IDecConfig& config);

// While running: hands on those that differ from `before`.
void applyChangedSettings(const VendorSettings& before, const VendorSettings& now,
                          korva::IDecConfig& config);

}  // namespace android
