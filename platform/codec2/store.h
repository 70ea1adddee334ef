// The component store, of which a component needs only the parameter reflector.
#pragma once

#include <memory>

#include "codec2/interface_helper.h"

class C2ComponentStore {
public:
    std::shared_ptr<C2ParamReflector> getParamReflector() const { return mReflector; }

private:
    std::shared_ptr<C2ReflectorHelper> mReflector = std::make_shared<C2ReflectorHelper>();
};

namespace android {

inline constexpr const char* MEDIA_MIMETYPE_AUDIO_EAC3_JOC = "audio/eac3-joc";

std::shared_ptr<C2ComponentStore> GetCodec2KorvaComponentStore();

}  // namespace android
