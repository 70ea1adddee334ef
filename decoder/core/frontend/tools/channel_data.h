// Exponents, bit allocation and mantissas of one channel, or of the coupling channel, in one block.
// The results are kOk or an error of one of those three stages.
#pragma once

#include "decoder/core/frame/bit_cursor.h"
#include "decoder/core/frontend/records/frame_state.h"

namespace omc {

void zep_omc_int_exmd_sysinit(MantissaGroups& groups, const btad_blkbai& bai, exmd_chan& channel);
void zep_omc_int_exmd_copy(const exmd_chan& previous, exmd_chan& current);

int zep_omc_int_exmd_unp(int fscod, BinRange bins, bs_cursor& cursor, exmd_chan& channel,
                         const fed_chbuf& buffer);
int zep_omc_int_exmd_skipmants(int fscod, BinRange bins, exmd_chan& channel, bs_cursor& cursor);

// With the adaptive hybrid transform, block 0 unpacks the whole frame and each later block only
// fills its bins without bits.
int zep_omc_int_exmd_unpblkaht(int block, int fscod, BinRange bins, GaqGains& gains,
                               exmd_chan& channel, bs_cursor& cursor,
                               const ChannelBuffers& buffers);
int zep_omc_int_exmd_skipahtmants(int fscod, BinRange bins, GaqGains& gains, exmd_chan& channel,
                                  bs_cursor& cursor);

// Fill the bins without bits of an unpacked coupling channel anew, from its present dither
// settings: without and with the adaptive hybrid transform.
void redither_coupling_channel(BinRange bins, const exmd_chan& coupling, const fed_chbuf& buffer);
void zep_omc_int_exmd_unpahtcpl(BinRange bins, const exmd_chan& coupling, const fed_chbuf& buffer);

}  // namespace omc
