// Stand-in for the configuration library: the device's state and the post-processor's tunings.
#pragma once

#include <array>
#include <cstdint>

#include "deccfg/nuv_param_cache.h"

namespace korva {

// Device categories.
inline constexpr unsigned kDeviceNone = 0;
inline constexpr unsigned kDeviceSpeaker = 2;
inline constexpr unsigned kDeviceWiredHeadphone = 8;
inline constexpr unsigned kDeviceBluetooth = 128;
inline constexpr unsigned kDeviceHdmi = 1024;
inline constexpr unsigned kDeviceUsb = 16384;
inline constexpr unsigned kDeviceMiracast = 32768;

// Tuning profiles.
enum Profile : unsigned {
    kProfileDynamic,
    kProfileMovie,
    kProfileMusic,
    kProfileVoice,
    kProfileCount
};

inline constexpr int kDeGainUnset = -1;

// The setters return 0 or a negative code. With `apply` set, a new value counts as a change of
// the configuration; without, it is only recorded.
class IDecConfig {
public:
    virtual ~IDecConfig() = default;

    virtual bool isConfigChanged() = 0;
    virtual void setConfigChanged(bool changed) = 0;
    virtual int setJovOn(bool on, bool apply) = 0;
    virtual int setProfileIndex(unsigned index, bool apply) = 0;
    virtual int setActiveDevice(unsigned category, bool apply) = 0;
    virtual int setDeGain(int gain, bool apply) = 0;
    virtual int setOutputLevel(int decibels, bool apply) = 0;
    virtual bool getJovOn() = 0;
    virtual unsigned getActiveDevice() = 0;
    virtual unsigned getProfileIndex() = 0;
    virtual int getDeGain() = 0;
    virtual int getOutputLevel() = 0;
    virtual unsigned getDrcLevel() = 0;
    virtual unsigned getOutChannelCount() = 0;
    virtual const int64_t* getCustomizedParamBBR() = 0;
    virtual void setCustomizedParamBBH(int64_t value) = 0;
    virtual void setCustomizedParamBBL(int64_t value) = 0;
    virtual void setOutChannelCount(unsigned count) = 0;
    virtual void setMonoInternalSpeaker(bool mono) = 0;
    virtual void setSpeakerPortraitMode(bool portrait) = 0;
    virtual bool needApplyOffParams() = 0;
    // Each is valid until the next call of either, and null when there is no such tuning.
    virtual NuvParamCache* getOffParams() = 0;
    virtual NuvParamCache* getNuvParams() = 0;
    // Overrides one parameter of a profile's tunings.
    virtual int setNuvParam(unsigned profile, int code, const int* values, int count) = 0;
    virtual bool isMusicProfile() = 0;
    virtual bool isSpeakerEndp() = 0;
    virtual bool isHeadphoneEndp() = 0;
    virtual bool isHdmiEndp() = 0;
    virtual bool isMiracastEndp() = 0;
    virtual bool isMonoInternalSpeaker() = 0;
    virtual bool isSpeakerPortraitMode() = 0;
    // The decoder's last word on a device tuning; getNuvParams calls it.
    virtual void setSpecialParams(NuvParamCache* cache) = 0;
};

struct DeviceState {
    unsigned activeDevice = kDeviceSpeaker;
    unsigned hdmiChannelCount = 2;
    bool monoInternalSpeaker = false;
    bool speakerPortraitMode = false;

    bool operator==(const DeviceState&) const = default;
};

// The state, and the members that only read or write it.
class DecConfig : public IDecConfig {
public:
    void setConfigChanged(bool changed) override { mConfigChanged = changed; }
    // The active device is the library's own state.
    int setActiveDevice(unsigned /*category*/, bool /*apply*/) override { return 0; }
    bool getJovOn() override { return mJovOn; }
    unsigned getActiveDevice() override { return mDevice.activeDevice; }
    unsigned getProfileIndex() override { return mProfileIndex; }
    unsigned getDrcLevel() override { return mDrcLevel; }
    const int64_t* getCustomizedParamBBR() override { return mCustomizedParams.data(); }
    void setCustomizedParamBBH(int64_t value) override { mCustomizedParams[0] = value; }
    void setCustomizedParamBBL(int64_t value) override { mCustomizedParams[1] = value; }
    bool needApplyOffParams() override { return !getJovOn() || isHdmiEndp() || isMiracastEndp(); }
    bool isMusicProfile() override { return mProfileIndex == kProfileMusic; }
    bool isSpeakerEndp() override { return mDevice.activeDevice == kDeviceSpeaker; }
    bool isHeadphoneEndp() override
    {
        const unsigned device = mDevice.activeDevice;
        return device == kDeviceWiredHeadphone || device == kDeviceBluetooth ||
               device == kDeviceUsb;
    }
    bool isHdmiEndp() override { return mDevice.activeDevice == kDeviceHdmi; }
    bool isMiracastEndp() override { return mDevice.activeDevice == kDeviceMiracast; }
    bool isMonoInternalSpeaker() override { return mDevice.monoInternalSpeaker; }
    bool isSpeakerPortraitMode() override { return mDevice.speakerPortraitMode; }

protected:
    bool mConfigChanged = false;
    DeviceState mDevice;
    bool mJovOn = true;
    unsigned mProfileIndex = kProfileDynamic;
    unsigned mDrcLevel = 0;
    std::array<int64_t, 2> mCustomizedParams{};
    // Lets the decoder switch the intelligent equalizer off in the first profile.
    bool mSpecialParams = false;
};

// Follows the system properties of device_properties.h.
class DecDynamicConfig : public DecConfig {
public:
    explicit DecDynamicConfig(int codecType);

    void updateCodecType(int codecType);

    // Also the moment at which a change of the properties is noticed.
    bool isConfigChanged() override;
    int setJovOn(bool on, bool apply) override;
    int setProfileIndex(unsigned index, bool apply) override;
    int setDeGain(int gain, bool apply) override;
    int setOutputLevel(int decibels, bool apply) override;
    int getDeGain() override { return mDeGain; }
    int getOutputLevel() override { return mOutputLevel; }
    unsigned getOutChannelCount() override { return mDevice.hdmiChannelCount; }
    void setOutChannelCount(unsigned count) override;
    void setMonoInternalSpeaker(bool mono) override;
    void setSpeakerPortraitMode(bool portrait) override;
    NuvParamCache* getOffParams() override;
    NuvParamCache* getNuvParams() override;
    int setNuvParam(unsigned profile, int code, const int* values, int count) override;
    void setSpecialParams(NuvParamCache* /*cache*/) override {}

private:
    template <class T>
    int update(T& setting, T value, bool apply = true);
    void followProperties();

    int mCodecType;
    int mDeGain = kDeGainUnset;
    // Only a gain that was applied outlasts the tuning that it was read from.
    int mAppliedDeGain = kDeGainUnset;
    int mOutputLevel = 0;
    DeviceState mReportedDevice;
    std::array<NuvParamCache, kProfileCount> mOverrides;
    NuvParamCache mTuning;
};

}  // namespace korva
