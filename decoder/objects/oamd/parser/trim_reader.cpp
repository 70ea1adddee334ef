// The dimensional trim element.
#include "decoder/objects/oamd/element_access.h"
#include "decoder/objects/oamd/parser/element_readers.h"

namespace omc::oamd {
namespace {

uint8_t read_attenuation(FieldReader& in)
{
    const auto code = in.read<uint8_t>(4);
    in.require(zep_omc_int_oamdi_dimensional_trim_less_than_equal_to_zero(code));
    return code;
}

int8_t read_balance(FieldReader& in)
{
    const int sign = in.flag() ? 1 : -1;
    return static_cast<int8_t>(sign * (in.read<int>(4) + 1));
}

oamdi_trim_config read_manual_config(FieldReader& in)
{
    oamdi_trim_config config;
    const bool is_disabled = in.flag();
    const uint32_t flags = is_disabled ? 0 : in.read(5);
    if (flags & kHasCentreTrim) config.centre = in.read<uint8_t>(4);
    if (flags & kHasSurroundTrim) config.surround = read_attenuation(in);
    if (flags & kHasHeightTrim) config.height = read_attenuation(in);
    if (flags & kHasTopBottomBalance) config.top_bottom_balance = read_balance(in);
    if (flags & kHasListenerBalance) config.listener_balance = read_balance(in);
    return config;
}

}  // namespace

void read_trim_element(FieldReader& in, oamdi_ctx& record, uint32_t object_count)
{
    zep_omc_int_oamdi_set_has_oa_element_dimensional_trim(record, true);
    oamdi_oa_element_dimensional_trim& trim = record.trim;
    trim.warp_mode = in.read<uint8_t>(2);
    in.skip(2);

    const auto mode = in.read<TrimMode>(2);
    if (mode == TrimMode::none) trim.automatic.fill(false);
    for (uint32_t config = 0; mode == TrimMode::manual && config < kTrimConfigCount; ++config) {
        trim.automatic[config] = in.flag();
        if (!trim.automatic[config]) trim.configs[config] = read_manual_config(in);
    }

    const bool has_bypass_flags = in.flag();
    if (!has_bypass_flags) return;
    for (bool& bypass : trim.bypass.first(object_count)) bypass = in.flag();
}

}  // namespace omc::oamd
