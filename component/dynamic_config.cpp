#include "component/dynamic_config.h"

#include <algorithm>

#include "component/tuning_values.h"
#include "platform/log_level.h"

namespace korva {
namespace {

constexpr const char* kLogTag = "ZepDynamicConfig";

enum CodecType { kCodecUnknown = -1, kCodecAc3 = 1, kCodecEac3, kCodecEac3Objects };
constexpr unsigned kSpatialMusicProfile = 4;
// Of the dialogue gain, and of the enhancer's amount and ducking, in sixteenths.
constexpr int kMaxDialogueGain = 9;
constexpr int kDialogueSteps = 16;

void store(NuvParamCache& cache, const char* code, int value)
{
    cache.set(nuvParamCode(code), &value, 1);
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
    storeOutputLevel(*cache);
    if (isHdmiEndp()) store(*cache, "qvle", 0);
    settleDialogueGain(*cache);
    if (getJovOn() && mSpecialParams && mProfileIndex == kProfileDynamic) store(*cache, "ieon", 0);
}

// The output level is the loudness that comes out, in LUFS (ITU-R BS.1770). The leveler measures
// loudness its own way, so the tuning's "qvlo" says how far its target lies from that level.
// Without a level the leveler is off.
void ZepDynamicConfig::storeOutputLevel(NuvParamCache& cache)
{
    const int level = getOutputLevel();
    store(cache, "qvlo", level == 0 ? 0 : level * kStepsPerDecibel + firstValue(cache, "qvlo"));
}

// A gain that is set replaces the tuning's amount and ducking, 0 to 9 over their whole range of 0
// to 16. The enhancer stays on at 0, where it adds nothing, because switching it makes the upmixer
// leave the centre to it and so moves the rest. It follows the content analysis's speech
// confidence: its own detector takes a bed of music or noise for speech and lifts it with the
// dialogue, and its boost would enter the leveler's measure, which takes it back when an output
// level is set. Without a set gain the tuning's amount stays, and the gain in force is the step
// nearest to it, on the same scale of 0 to 9.
void ZepDynamicConfig::settleDialogueGain(NuvParamCache& cache)
{
    if (const int gain = getDeGain(); gain != kDeGainUnset) {
        const int amount = (gain * kDialogueSteps + kMaxDialogueGain / 2) / kMaxDialogueGain;
        ZEP_LOGD("set dea(%d) from the dialogue gain %d of dynamic config", amount, gain);
        store(cache, "deon", 1);
        store(cache, "dea", amount);
        store(cache, "ded", amount);
        store(cache, "mdee", 1);
    } else {
        const int tuned = firstValue(cache, "deon") != 0 ? firstValue(cache, "dea") : 0;
        const int amount = std::clamp(tuned, 0, kDialogueSteps);
        const int inForce = (amount * kMaxDialogueGain + kDialogueSteps / 2) / kDialogueSteps;
        ZEP_LOGD("get dea(%d) that is from table, dialogue gain %d", tuned, inForce);
        setDeGain(inForce, false);
    }
}

}  // namespace korva
