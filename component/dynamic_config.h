// Adapts the configuration library to this decoder.
#pragma once

#include <deccfg/dec_config.h>

namespace korva {

class ZepDynamicConfig : public DecDynamicConfig {
public:
    static constexpr int kUnsupportedProfile = static_cast<int>(0x80001005);

    ZepDynamicConfig();

    void updateSourceType(bool hasObjects, bool isEnhanced);

    int setProfileIndex(unsigned index, bool apply) override;
    // The sink's count for HDMI, else 2.
    unsigned getOutChannelCount() override;
    // Lays the vendor parameters over a tuning.
    void setSpecialParams(NuvParamCache* cache) override;

private:
    void storeOutputLevel(NuvParamCache& cache);
    void settleDialogueGain(NuvParamCache& cache);
};

}  // namespace korva
