#include "component/dynamic_config.h"

#include "platform/log_level.h"

namespace korva {
namespace {

constexpr const char* kLogTag = "ZepDynamicConfig";

enum CodecType { kCodecUnknown = -1, kCodecAc3 = 1, kCodecEac3, kCodecEac3Objects };
constexpr unsigned kSpatialMusicProfile = 4;
constexpr int kStepsPerDecibel = 16;

void store(NuvParamCache& cache, const char* code, int value)
{
    cache.set(nuvParamCode(code), &value, 1);
}

int firstValue(const NuvParamCache& cache, const char* code)
{
    int value = 0;
    if (const auto* entry = cache.get(nuvParamCode(code))) entry->values.get(&value, 1);
    return value;
}

}  // namespace

ZepDynamicConfig::ZepDynamicConfig() : DecDynamicConfig(kCodecUnknown) {}

void ZepDynamicConfig::updateSourceType(bool hasObjects, bool isEnhanced)
{
    updateCodecType(hasObjects ? kCodecEac3Objects : isEnhanced ? kCodecEac3 : kCodecAc3);
}

int ZepDynamicConfig::setProfileIndex(unsigned index, bool apply)
{
    if (index == kSpatialMusicProfile) {
        ZEP_LOGE("Korva ZE+ Codec doesn't support SFERI Music Profile.");
        return kUnsupportedProfile;
    }
    return DecDynamicConfig::setProfileIndex(index, apply);
}

unsigned ZepDynamicConfig::getOutChannelCount()
{
    if (!isHdmiEndp()) return 2;
    ZEP_LOGD("HDMI output with channel count %d", mDevice.hdmiChannelCount);
    return mDevice.hdmiChannelCount;
}

void ZepDynamicConfig::setSpecialParams(NuvParamCache* cache)
{
    if (cache == nullptr) return;
    ZEP_LOGI("Override parameter for internal NUV");
    store(*cache, "qvlo", getOutputLevel() * kStepsPerDecibel);
    if (isHdmiEndp()) store(*cache, "qvle", 0);
    settleDialogueGain(*cache);
    if (getJovOn() && mSpecialParams && mProfileIndex == kProfileDynamic) store(*cache, "ieon", 0);
}

// A gain that is set replaces the tuning's; otherwise the tuning's becomes the current one.
void ZepDynamicConfig::settleDialogueGain(NuvParamCache& cache)
{
    if (const int gain = getDeGain(); gain != kDeGainUnset) {
        ZEP_LOGD("set dea(%d) that is from dynamic config", gain);
        store(cache, "deon", gain > 0 ? 1 : 0);
        store(cache, "dea", gain);
    } else {
        const int tuned = firstValue(cache, "deon") != 0 ? firstValue(cache, "dea") : 0;
        ZEP_LOGD("get dea(%d) that is from table", tuned);
        setDeGain(tuned, false);
    }
}

}  // namespace korva
