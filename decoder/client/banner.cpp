#include "decoder/client/banner.h"

#include "platform/log_level.h"

namespace omc {

void displaybanner(const omc_version& version)
{
    constexpr const char* kLogTag = "omc_user";
    ZEP_LOGI("\n*** ZEPlus Tessel Decoder Simulation  Version %d.%d.%d ***", version.major,
             version.minor, version.revision);
    ZEP_LOGI("\n7.1-channel decoder-converter, ");
    ZEP_LOGI("\n5.1-channel dual-decoder-converter, ");
    ZEP_LOGI("Karaoke unsupported, ");
    ZEP_LOGI("TPNP supported. ");
    ZEP_LOGI("%s", version.banner);
}

}  // namespace omc
