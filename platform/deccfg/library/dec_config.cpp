/*
 * Tracks the device's state and the decoder's settings, and builds the tuning that belongs to
 * them. Setters and polled properties pass through update(), which raises mConfigChanged when an
 * applied value differs. A caller polls isConfigChanged(), fetches a tuning and clears the flag
 * with setConfigChanged(false), since nothing here clears it. Both tuning getters fill the same
 * mTuning, so each call overwrites the result of the one before.
 */
#include "deccfg/dec_config.h"

#include <cerrno>
#include <string_view>

#include "cutils/properties.h"
#include "deccfg/device_properties.h"
#include "deccfg/library/tunings.h"

namespace korva {
namespace {

unsigned reported_category()
{
    char text[PROPERTY_VALUE_MAX];
    property_get(platform::kDeviceProperty, text, "speaker");
    const std::string_view name = text;
    if (name == "speaker") return kDeviceSpeaker;
    if (name == "headphone") return kDeviceWiredHeadphone;
    if (name == "hdmi") return kDeviceHdmi;
    if (name == "miracast") return kDeviceMiracast;
    // A name not listed above has no endpoint, so getNuvParams answers with the off tuning.
    return kDeviceNone;
}

DeviceState reported_device()
{
    return {
        .activeDevice = reported_category(),
        .hdmiChannelCount =
            static_cast<unsigned>(property_get_int32(platform::kHdmiChannelsProperty, 2)),
        .monoInternalSpeaker = property_get_int32(platform::kMonoSpeakerProperty, 0) != 0,
        .speakerPortraitMode = property_get_int32(platform::kPortraitProperty, 0) != 0,
    };
}

}  // namespace

DecDynamicConfig::DecDynamicConfig(int codecType) : mCodecType(codecType)
{
    // Properties that differ from the defaults of DeviceState raise the change flag already here.
    followProperties();
}

// Records the value in either case, but raises the flag only for an applied one that differs. It
// never lowers the flag, so an earlier change is not lost. The constant 0 lets setters return the
// call directly.
template <class T>
int DecDynamicConfig::update(T& setting, T value, bool apply)
{
    if (apply && setting != value) mConfigChanged = true;
    setting = value;
    return 0;
}

void DecDynamicConfig::followProperties()
{
    // What a setter has put into mDevice holds until the device reports something new.
    if (const DeviceState reported = reported_device(); reported != mReportedDevice) {
        mReportedDevice = reported;
        // Replaces the whole state, not just the field that changed. A channel count of 6 from a
        // setter survives while the properties stay the same, but a new portrait setting brings
        // back the reported count too.
        update(mDevice, reported);
    }
    update(mSpecialParams, property_get_int32(platform::kSpecialParamsProperty, 0) != 0);
}

void DecDynamicConfig::updateCodecType(int codecType)
{
    update(mCodecType, codecType);
}

bool DecDynamicConfig::isConfigChanged()
{
    followProperties();
    return mConfigChanged;
}

int DecDynamicConfig::setJovOn(bool on, bool apply)
{
    return update(mJovOn, on, apply);
}

int DecDynamicConfig::setProfileIndex(unsigned index, bool apply)
{
    // The bound matters beyond the error code, because mProfileIndex later indexes mOverrides
    // unchecked.
    return index < kProfileCount ? update(mProfileIndex, index, apply) : -EINVAL;
}

int DecDynamicConfig::setDeGain(int gain, bool apply)
{
    // The current gain changes at once, the applied one only on request. After an applied 5, an
    // unapplied 9 is what getDeGain returns until getNuvParams puts the 5 back.
    mDeGain = gain;
    return apply ? update(mAppliedDeGain, gain) : 0;
}

int DecDynamicConfig::setOutputLevel(int decibels, bool apply)
{
    return update(mOutputLevel, decibels, apply);
}

void DecDynamicConfig::setOutChannelCount(unsigned count)
{
    update(mDevice.hdmiChannelCount, count);
}

void DecDynamicConfig::setMonoInternalSpeaker(bool mono)
{
    update(mDevice.monoInternalSpeaker, mono);
}

void DecDynamicConfig::setSpeakerPortraitMode(bool portrait)
{
    update(mDevice.speakerPortraitMode, portrait);
}

NuvParamCache* DecDynamicConfig::getOffParams()
{
    mTuning = off_tuning();
    return &mTuning;
}

NuvParamCache* DecDynamicConfig::getNuvParams()
{
    // Endpoints such as HDMI get the off tuning, without overrides, gain reset or
    // setSpecialParams.
    if (!isSpeakerEndp() && !isHeadphoneEndp()) return getOffParams();
    Endpoint endpoint = Endpoint::headphone;
    if (isSpeakerEndp())
        endpoint = isMonoInternalSpeaker() ? Endpoint::mono_speaker : Endpoint::speaker;

    // An output level of 0 counts as none and leaves the levelling layers out.
    mTuning = device_tuning(endpoint, static_cast<Profile>(mProfileIndex), mOutputLevel != 0);
    // Overrides come after the built-in layers, so they replace a code's whole list of values.
    for (const auto& [code, cache] : mOverrides[mProfileIndex]) {
        mTuning.set(code, cache.values.data(), cache.values.count());
    }
    mDeGain = mAppliedDeGain;
    // Must stay last, so that a derived class sees the overrides and can still change them.
    setSpecialParams(&mTuning);
    return &mTuning;
}

int DecDynamicConfig::setNuvParam(unsigned profile, int code, const int* values, int count)
{
    if (profile >= kProfileCount || values == nullptr || count < 1) return -EINVAL;
    mOverrides[profile].set(code, values, count);
    // An override of another profile waits unflagged until that profile is selected. For the
    // current one the flag rises even if the values are the same.
    if (profile == mProfileIndex) mConfigChanged = true;
    return 0;
}

}  // namespace korva
