/*
 * Rewrites the bins of a block, channel by channel, so that a stream fits another layout. Each
 * hook looks up the slot of its channel and returns the extra slot it has filled, or kNoSlot.
 */
#include "decoder/api/program/channel_remap.h"

#include "decoder/core/backend/base/sample_block.h"

namespace omc {
namespace {

// It follows Ls and Rs.
constexpr int kCsChannel = 2;

omc_chan_slot split(omc_chan_slot from, omc_chan_slot to, const PerSlot<float*>& values)
{
    // The source is scaled in place and then copied, so 1.0 becomes about 0.7071 in both slots and
    // the total power is kept.
    for (int i = 0; i < kBlockBins; ++i) values[to][i] = values[from][i] *= kMinus3dB;
    return to;
}

}  // namespace

omc_chan_slot zep_omc_int_channel_remap_clear_r(int channel, int acmod,
                                                const PerSlot<float*>& values)
{
    if (zep_omc_int_gbl_chantab[acmod][channel] == kSlotR) clear_block(values[kSlotR]);
    return kNoSlot;
}

omc_chan_slot zep_omc_int_channel_remap_split_ms(int channel, int acmod,
                                                 const PerSlot<float*>& values)
{
    const bool is_surround = zep_omc_int_gbl_chantab[acmod][channel] == kSlotLs;
    return is_surround ? split(kSlotLs, kSlotRs, values) : kNoSlot;
}

omc_chan_slot zep_omc_int_channel_remap_split_cs(int channel, int acmod,
                                                 const PerSlot<float*>& values)
{
    if (channel != kCsChannel) return kNoSlot;
    return split(zep_omc_int_gbl_chantab[acmod][kCsChannel], slot_of_split_cs(acmod), values);
}

omc_chan_slot slot_of_split_cs(int acmod)
{
    // These two modes have fixed slots. In the others the new channel follows the last coded one:
    // with kAcmod3_0 that is channel 2, the Cs itself.
    if (acmod == kAcmod3_2) return kSlotLs;
    if (acmod == kAcmod2_2) return kSlotC;
    const int last_channel = zep_omc_int_gbl_chanary[acmod] - 1;
    return static_cast<omc_chan_slot>(zep_omc_int_gbl_chantab[acmod][last_channel] + 1);
}

int acmod_with_split_cs(int acmod)
{
    // One channel is added, except to kAcmod3_2, which is already full.
    if (acmod == kAcmod3_0) return kAcmod3_1;
    return acmod == kAcmod2_1 ? kAcmod2_2 : kAcmod3_2;
}

}  // namespace omc
