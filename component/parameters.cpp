#include "component/parameters.h"

#include <codec2/store.h>

namespace android {
namespace {

constexpr uint32_t kOutputDelay = 2;  // works
constexpr uint32_t kMaxInputBytes = 32768;

}  // namespace

template <class Param>
void C2SoftZepDec::IntfImpl::define(std::shared_ptr<Param>& member, const char* key,
                                    decltype(Param::value) initial,
                                    const C2FieldSupportedValues& supported, C2ParamSetter setter)
{
    addParameter(DefineParam(member, key)
                     .withDefault(new Param(0u, initial))
                     .withFields(supported)
                     .withSetter(setter)
                     .build());
}

C2SoftZepDec::IntfImpl::IntfImpl(const std::shared_ptr<C2ReflectorHelper>& reflector)
    : BaseParams(reflector, kName, KIND_DECODER, DOMAIN_AUDIO, MEDIA_MIMETYPE_AUDIO_EAC3_JOC)
{
    noPrivateBuffers();
    noInputReferences();
    noOutputReferences();
    noInputLatency();
    noTimeStretch();

    addParameter(DefineParam(mActualOutputDelay, C2_PARAMKEY_OUTPUT_DELAY)
                     .withConstValue(new C2PortActualDelayTuning::output(kOutputDelay))
                     .build());
    define(mSampleRate, C2_PARAMKEY_SAMPLE_RATE, 48000,
           C2F(mSampleRate, value).inRange(8000, 192000));
    define(mChannelCount, C2_PARAMKEY_CHANNEL_COUNT, 2, C2F(mChannelCount, value).inRange(1, 8));
    define(mBitrate, C2_PARAMKEY_BITRATE, 256000, C2F(mBitrate, value).inRange(1, 21'000'000),
           Setter<decltype(*mBitrate)>::NonStrictValueWithNoDeps);
    addParameter(DefineParam(mInputMaxBufSize, C2_PARAMKEY_INPUT_MAX_BUFFER_SIZE)
                     .withConstValue(new C2StreamMaxBufferSizeInfo::input(0u, kMaxInputBytes))
                     .build());

    constexpr VendorSettings kUnset;
    define(mJovState, "korva.jov-state", kUnset.jovState, C2F(mJovState, value).oneOf({1, 0}));
    define(mProfileIndex, "korva.profile-index", kUnset.profileIndex,
           C2F(mProfileIndex, value).inRange(0, 4));
    define(mActiveDevice, "korva.active-device", kUnset.activeDevice,
           C2F(mActiveDevice, value).any(),
           Setter<decltype(*mActiveDevice)>::NonStrictValueWithNoDeps);
    define(mOutputLevel, "korva.output-level", kUnset.outputLevel,
           C2F(mOutputLevel, value).inRange(-23, -11));
    define(mDEGain, "korva.dialog-enhancement-gain", kUnset.deGain,
           C2F(mDEGain, value).inRange(0, 9));
}

VendorSettings C2SoftZepDec::IntfImpl::vendorSettings() const
{
    const Lock held = lock();
    return {mJovState->value, mProfileIndex->value, mActiveDevice->value, mOutputLevel->value,
            mDEGain->value};
}

}  // namespace android
