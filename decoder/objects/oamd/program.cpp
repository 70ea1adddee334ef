#include "decoder/objects/oamd/program.h"

#include <bit>

#include "decoder/objects/oamd/code_tables.h"

namespace omc {

bool zep_omc_int_lfe_only_bed(oamd_bed_mask mask)
{
    return mask == kBedLfe;
}

bool zep_omc_int_oamdi_is_std_chan_assign(oamd_bed_mask mask)
{
    return ((mask ^ mask >> 1) & kBedLefts) == 0;
}

uint32_t zep_omc_int_oamdi_get_bed_channels_count(oamd_bed_mask mask)
{
    return std::popcount(mask & ((1u << kBedChannelCount) - 1));
}

oamdi_bed_object_presence groups_of(oamd_bed_mask mask)
{
    return {.top_front = (mask & kBedTopFronts) != 0,
            .top_back = (mask & kBedTopBacks) != 0,
            .top_side = (mask & kBedTopSides) != 0,
            .rear_surround = (mask & kBedRears) != 0,
            .wide = (mask & kBedWides) != 0,
            .lfe = (mask & kBedAnyLfe) != 0};
}

bool zep_omc_int_dyn_objs_prog_only(const oamdi_prog_assign& program)
{
    if (program.isf_index != 0) return false;
    return program.bed_count == 0 ||
           (program.bed_count == 1 && zep_omc_int_lfe_only_bed(program.bed_masks[0]));
}

bool zep_omc_int_oamdi_prog_assign_check_num_objs(const oamdi_prog_assign& program, uint32_t most)
{
    uint32_t total = isf_channel_count(program) + program.dynamic_object_count;
    for (const oamd_bed_mask bed : program.beds()) {
        total += zep_omc_int_oamdi_get_bed_channels_count(bed);
    }
    return total > most;
}

uint32_t isf_channel_count(const oamdi_prog_assign& program)
{
    const auto& counts = zep_omc_int_OAMDI_ISF_NUM_CHANNELS;
    const bool has_isf_bed = program.isf_index >= 1 && program.isf_index <= counts.size();
    return has_isf_bed ? counts[program.isf_index - 1] : 0;
}

oamd_bed_mask union_of_beds(const oamdi_prog_assign& program)
{
    oamd_bed_mask all = 0;
    for (const oamd_bed_mask bed : program.beds()) all |= bed;
    return all;
}

}  // namespace omc
