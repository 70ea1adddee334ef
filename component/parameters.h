// The component's Codec2 parameter set.
#pragma once

#include <codec2/simple_interface.h>

#include "component/soft_zep_dec.h"
#include "component/vendor_settings.h"

namespace android {

class C2SoftZepDec::IntfImpl : public SimpleC2Interface<void>::BaseParams {
public:
    explicit IntfImpl(const std::shared_ptr<C2ReflectorHelper>& reflector);

    VendorSettings vendorSettings() const;

private:
    template <uint32_t Index, class Value = int32_t>
    using VendorInfo = typename C2StreamParam<C2Info, C2SimpleValueStruct<Value>, Index>::input;

    template <class Param>
    void define(std::shared_ptr<Param>& member, const char* key, decltype(Param::value) initial,
                const C2FieldSupportedValues& supported,
                C2ParamSetter setter = Setter<Param>::StrictValueWithNoDeps);

    std::shared_ptr<C2StreamSampleRateInfo::output> mSampleRate;
    std::shared_ptr<C2StreamChannelCountInfo::output> mChannelCount;
    std::shared_ptr<C2StreamBitrateInfo::input> mBitrate;
    std::shared_ptr<C2StreamMaxBufferSizeInfo::input> mInputMaxBufSize;
    std::shared_ptr<VendorInfo<0xB201>> mJovState;
    std::shared_ptr<VendorInfo<0xB202>> mProfileIndex;
    std::shared_ptr<VendorInfo<0xB203, uint32_t>> mActiveDevice;
    std::shared_ptr<VendorInfo<0xB204>> mOutputLevel;
    std::shared_ptr<VendorInfo<0xB205>> mDEGain;
};

}  // namespace android
