#include "component/vendor_settings.h"

#include "component/log_tag.h"

namespace android {
namespace {

struct DeviceGroup {
    uint32_t mask;
    unsigned category;
};

// In order of precedence.
constexpr DeviceGroup kDeviceGroups[] = {
    {0x01BF0400, korva::kDeviceHdmi},           {0x02008000, korva::kDeviceMiracast},
    {0x000003F0, korva::kDeviceBluetooth},      {0x04006000, korva::kDeviceUsb},
    {0x1800180C, korva::kDeviceWiredHeadphone}, {0x00400003, korva::kDeviceSpeaker},
};

}  // namespace

unsigned deviceCategory(uint32_t deviceMask)
{
    for (const DeviceGroup& group : kDeviceGroups) {
        if ((deviceMask & group.mask) != 0) return group.category;
    }
    return korva::kDeviceNone;
}

void applyInitialSettings(const VendorSettings& settings, korva::IDecConfig& config)
{
    constexpr VendorSettings kUnset;
    constexpr const char* kCaller = "initDecoder";
    if (settings.jovState != kUnset.jovState) {
        config.setJovOn(settings.jovState != 0, true);
        ZEP_LOGD("%s() mJovState:%d", kCaller, settings.jovState);
    }
    if (settings.profileIndex != kUnset.profileIndex) {
        config.setProfileIndex(settings.profileIndex, true);
        ZEP_LOGD("%s() mProfileIndex:%d", kCaller, settings.profileIndex);
    }
    if (settings.activeDevice != kUnset.activeDevice) {
        config.setActiveDevice(deviceCategory(settings.activeDevice), true);
        ZEP_LOGD("%s() mActiveDevice:0x%x", kCaller, settings.activeDevice);
    }
    if (settings.outputLevel != kUnset.outputLevel) {
        config.setOutputLevel(settings.outputLevel, true);
        ZEP_LOGD("%s() mOutputLevel:%d", kCaller, settings.outputLevel);
    }
    if (settings.deGain != kUnset.deGain) {
        config.setDeGain(settings.deGain, true);
        ZEP_LOGD("%s() mDEGain:%d", kCaller, settings.deGain);
    }
}

void applyChangedSettings(const VendorSettings& before, const VendorSettings& now,
                          korva::IDecConfig& config)
{
    if (now.jovState != before.jovState) {
        ZEP_LOGD("Config change: Jov State is changed from %u to %u", before.jovState,
                 now.jovState);
        config.setJovOn(now.jovState != 0, true);
    }
    if (now.profileIndex != before.profileIndex) {
        ZEP_LOGD("Config change: Profile Index is changed from %u to %u", before.profileIndex,
                 now.profileIndex);
        config.setProfileIndex(now.profileIndex, true);
    }
    if (now.activeDevice != before.activeDevice) {
        ZEP_LOGD("Config change: Active Device is changed from 0x%x to 0x%x", before.activeDevice,
                 now.activeDevice);
        config.setActiveDevice(deviceCategory(now.activeDevice), true);
    }
    if (now.outputLevel != before.outputLevel) {
        ZEP_LOGD("Config change: Output Level is changed from %d to %d", before.outputLevel,
                 now.outputLevel);
        config.setOutputLevel(now.outputLevel, true);
    }
    if (now.deGain != before.deGain) {
        ZEP_LOGD("Config change: DE Gain is changed from %d to %d", before.deGain, now.deGain);
        config.setDeGain(now.deGain, true);
    }
}

}  // namespace android
