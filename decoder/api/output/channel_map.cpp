/*
 * Decides from the coded layout and the output mode whether a bed keeps all its channels, and
 * reads from the downmix gains which channels an output has.
 */
#include "decoder/api/output/channel_map.h"

#include <algorithm>

namespace omc {

bool keeps_full_layout(int output_mode, int acmod, int dependent_map)
{
    if (acmod != kAcmod3_2) return false;
    if (dependent_map == 0) return acmod_of_output(output_mode) == kAcmod3_2;
    const bool is_as_coded = output_mode == ZEPI_OMC_OUTMODE_AS_CODED;
    if (dependent_map == kMapHeightPair) {
        return is_as_coded || output_mode == ZEPI_OMC_OUTMODE_3_2_HEIGHT;
    }
    return dependent_map == kMapRearPair &&
           (is_as_coded || output_mode == ZEPI_OMC_OUTMODE_3_2_REAR);
}

int zep_omc_int_derive_outputmap(const bed_ctx& bed, bool lfe_on)
{
    const MixMatrix& gains = bed.downmix.current;
    int chanmap = lfe_on && gains[kSlotLfe][kSlotLfe] != 0 ? ZEPI_OMC_CH_LFE : 0;
    for (int slot = 0; slot < kMaxFullChannels; ++slot) {
        // A row of zeros means that nothing reaches this slot, so its bit stays clear; one gain
        // other than zero sets it.
        const bool is_fed = std::ranges::any_of(gains[slot], [](float gain) { return gain != 0; });
        if (is_fed) chanmap |= bit_of_slot(slot);
    }
    return chanmap;
}

}  // namespace omc
