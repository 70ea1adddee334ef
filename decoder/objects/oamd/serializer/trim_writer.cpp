// The dimensional trim element.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "decoder/objects/oamd/serializer/element_writers.h"

namespace omc::oamd {
namespace {

// The balance must not be 0, as its magnitude is sent less 1: -3 becomes sign 0 and then 2. Four
// bits cover magnitudes 1 to 16.
void write_balance(FieldWriter& out, int8_t balance)
{
    out.flag(balance > 0);
    out.put(std::abs(balance) - 1, 4);
}

// A disabled config is one bit. Otherwise five flags announce which values follow, in flag order:
// centre and listener balance alone give flags 17, then four bits and five bits.
void write_manual_config(FieldWriter& out, const oamdi_trim_config& config)
{
    if (out.flag(zep_omc_int_oamdi_dimensional_trim_config_is_disabled(config))) return;
    uint32_t flags = 0;
    if (config.centre != kNoTrim) flags |= kHasCentreTrim;
    if (config.surround != kNoTrim) flags |= kHasSurroundTrim;
    if (config.height != kNoTrim) flags |= kHasHeightTrim;
    if (config.top_bottom_balance != 0) flags |= kHasTopBottomBalance;
    if (config.listener_balance != 0) flags |= kHasListenerBalance;
    out.put(flags, 5);

    if (flags & kHasCentreTrim) out.put(config.centre, 4);
    if (flags & kHasSurroundTrim) out.put(config.surround, 4);
    if (flags & kHasHeightTrim) out.put(config.height, 4);
    if (flags & kHasTopBottomBalance) write_balance(out, config.top_bottom_balance);
    if (flags & kHasListenerBalance) write_balance(out, config.listener_balance);
}

}  // namespace

void write_trim_element(FieldWriter& out, const oamdi_ctx& record)
{
    const oamdi_oa_element_dimensional_trim& trim = record.trim;
    out.put(trim.warp_mode, 2);
    out.put(0, 2);

    const TrimMode mode = trim_mode_of(trim);
    out.put(static_cast<uint32_t>(mode), 2);
    // The mode is part of the loop condition, so other modes write no configs at all. An automatic
    // config is just its flag.
    for (uint32_t config = 0; mode == TrimMode::manual && config < kTrimConfigCount; ++config) {
        if (!out.flag(trim.automatic[config])) write_manual_config(out, trim.configs[config]);
    }

    // Bypass flags cover only the objects in use. If none is set, a single 0 bit replaces the
    // whole list.
    const std::span<const bool> bypass = trim.bypass.first(record.object_count);
    if (!out.flag(std::ranges::any_of(bypass, std::identity{}))) return;
    for (const bool flag : bypass) out.flag(flag);
}

}  // namespace omc::oamd
