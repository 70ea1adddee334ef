// The life of one channel of one block: set-up, carry-over, unpacking, decoupling and finishing.
#pragma once

#include "decoder/core/frame/bsi.h"
#include "decoder/core/frontend/records/frame_state.h"

namespace omc {

// Binds a channel record to its block.
void zep_omc_int_chnd_sysinit(fed_blk& blk, fed_chblk& channel);
// The state at the start of a frame; the LFE needs both.
void zep_omc_int_chnd_blkinit(fed_chblk& channel);
void zep_omc_int_chnd_lfeinit(fed_chblk& lfe);
void zep_omc_int_chnd_copy(const fed_chblk& previous, fed_chblk& current);

// Unpacks the channel's own bins and, if it is coupled, prepares the coupling channel for it.
int zep_omc_int_chnd_unpblk(int ch, int block, const bsi_info& bsi, const audfrm_rec& audfrm,
                            fed_blk& blk, bs_cursor& cursor, GaqGains& gains,
                            const ChannelBuffers& coupling, const ChannelBuffers& buffers);

// Fills the coupled bins of a coupled channel.
void zep_omc_int_chnd_decblk(const fed_blk& blk, int ch, const fed_chbuf& coupling,
                             const fed_chbuf& buffer);

// Extends the spectrum where that is in use, and turns the Q15 mantissas into floats.
void zep_omc_int_chnd_decspx(int ch, int nfchans, const audfrm_rec& audfrm, const fed_blk& blk,
                             const fed_chbuf& buffer);

}  // namespace omc
