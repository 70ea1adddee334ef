/*
 * Sets up, resets and carries over the state of a block record, and moves the cursor over its
 * mantissas, by calling the tool in charge of each part. The pointers are bound once; then the
 * first block of a frame takes defaults and a later one the values of its predecessor, so that
 * syntax which reuses a value finds it already in place. Skipping needs that side information
 * complete, because the lengths of the mantissas follow from the bit allocation.
 */
#include "decoder/core/frontend/block.h"

#include "decoder/core/frame/result_codes.h"
#include "decoder/core/frontend/channel.h"
#include "decoder/core/frontend/tools/bit_allocation.h"
#include "decoder/core/frontend/tools/channel_data.h"
#include "decoder/core/frontend/tools/coupling.h"
#include "decoder/core/frontend/tools/drc.h"
#include "decoder/core/frontend/tools/enhanced_coupling.h"
#include "decoder/core/frontend/tools/mantissas.h"
#include "decoder/core/frontend/tools/rematrixing.h"
#include "decoder/core/frontend/tools/spectral_extension.h"

namespace omc {

void zep_omc_int_abkd_sysinit(SpxFactorTable& spx_factors, PerBlock<fed_blk>& blocks)
{
    const fed_blk* previous = nullptr;
    for (fed_blk& blk : blocks) {
        blk.previous = previous;
        previous = &blk;
        zep_omc_int_cpld_sysinit(blk);
        zep_omc_int_spxd_sysinit(spx_factors, blk.spx);
        // Binds the whole array, since no stream and so no channel count is known yet.
        for (fed_chblk& channel : blk.channels) zep_omc_int_chnd_sysinit(blk, channel);
    }
}

void zep_omc_int_abkd_blkinit(const bsi_info& bsi, fed_blk& blk)
{
    blk.bai.slow_leak = blk.bai.fast_leak = 0;
    blk.rematrix = {};
    for (DrcWord& word : blk.drc) word.dynrng = 0;
    zep_omc_int_mntd_blkinit(blk.groups);
    zep_omc_int_cpld_blkinit(blk);
    zep_omc_int_ecpd_blkinit(blk.ecpl);
    for (int ch = 0; ch < bsi.nchans; ++ch) zep_omc_int_chnd_blkinit(blk.channels[ch]);
    // The LFE comes right behind the full-bandwidth channels: with five of them its index is 5.
    // This call must follow the loop, which turns dither on for the LFE too.
    if (bsi.lfeon) zep_omc_int_chnd_lfeinit(blk.channels[bsi.nfchans]);
    blk.skiple = false;
    blk.skipl = 0;
    blk.skip_cursor = {};
}

void zep_omc_int_abkd_bapflginit(const bsi_info& bsi, fed_blk& blk)
{
    for (int ch = 0; ch < bsi.nchans; ++ch) blk.channels[ch].exm.must_reallocate = false;
    blk.cpl_exm.must_reallocate = false;
}

void zep_omc_int_abkd_copy(const bsi_info& bsi, const fed_blk& previous, fed_blk& current)
{
    zep_omc_int_mtxd_copy(previous.rematrix, current.rematrix);
    zep_omc_int_btad_copyblkbai(previous.bai, current.bai);
    for (int program = 0; program < bsi.nprogs; ++program) {
        zep_omc_int_drcd_copy(previous.drc[program], current.drc[program]);
    }
    for (int ch = 0; ch < bsi.nchans; ++ch) {
        zep_omc_int_chnd_copy(previous.channels[ch], current.channels[ch]);
    }
    zep_omc_int_cpld_copy(previous, current);
    zep_omc_int_ecpd_blkcopy(previous.ecpl, current.ecpl);
    zep_omc_int_spxd_copy(bsi.nfchans, previous.spx, current.spx);
}

int zep_omc_int_abkd_skipmants(int block, const bsi_info& bsi, const audfrm_rec& audfrm,
                               fed_blk& blk, GaqGains& gains, bs_cursor& cursor)
{
    // With the hybrid transform, block 0 carries the mantissas of the whole frame, so in later
    // blocks such a channel has nothing to skip.
    const auto skip = [&](bool uses_aht, BinRange bins, exmd_chan& channel) {
        if (!uses_aht) return zep_omc_int_exmd_skipmants(bsi.fscod, bins, channel, cursor);
        if (block > 0) return kOk;
        return zep_omc_int_exmd_skipahtmants(bsi.fscod, bins, gains, channel, cursor);
    };
    // Grouped mantissas may be shared between the channels of a block but not between blocks, so
    // what is left of a group is dropped here.
    zep_omc_int_mntd_blkinit(blk.groups);
    for (int ch = 0; ch < bsi.nchans; ++ch) {
        fed_chblk& channel = blk.channels[ch];
        if (const int error = skip(audfrm.chahtinu[ch], {0, channel.endmant}, channel.exm))
            return error;
        // The mantissas of the coupling channel lie once in the block, right behind those of the
        // first coupled channel. If channels 1 and 2 are coupled, the order is 0, 1, coupling, 2.
        if (!channel.chincpl || ch != blk.cpl.first_channel) continue;
        use_coupling_leaks(blk);
        if (const int error = skip(audfrm.cplahtinu, blk.cpl.bins, blk.cpl_exm)) return error;
    }
    return kOk;
}

}  // namespace omc
