// What the library says about itself.
#include "decoder/api/state/shape.h"
#include "decoder/api/state/text.h"
#include "decoder/core/frame/instance_name.h"
#include "zepdec/decoder/results.h"

namespace {

constexpr const char* kBanner = "AC-3 and E-AC-3 decoder-converter with object audio";
// The text is that of the decoding core, which is numbered apart from the interface.
constexpr std::array<uint32_t, 3> kCoreVersion{1, 16, 1};

template <size_t kSize>
void set_text(char (&field)[kSize], const char* text)
{
    omc::zep_omc_int_omc_strncpy(field, text, kSize - 1);
}

}  // namespace

int32_t zepi_omc_query(omc_version* version, int32_t object_mode)
{
    if (version == nullptr) return ZEPI_OMC_ERR_ARGUMENT;
    *version = {};
    version->major = 1;
    version->minor = 11;
    version->revision = 4;
    version->banner = kBanner;
    version->latency = omc::decoder_latency(object_mode);
    set_text(version->optimisation_text, "arm8float_neon");
    set_text(version->compiler_text, "GCC, version " __VERSION__);
    for (const uint32_t number : kCoreVersion) {
        if (version->version_text[0] != '\0')
            omc::zep_omc_int_omc_strcat(version->version_text, ".");
        omc::append_number(version->version_text, number);
    }
    return ZEPI_OMC_OK;
}

int32_t zepi_omc_opendebug()
{
    return ZEPI_OMC_ERR_NO_DEBUG;
}

int32_t zepi_omc_closedebug()
{
    return ZEPI_OMC_ERR_NO_DEBUG;
}
