// Coupling: above some frequency, channels share one set of coefficients (A/52 clause 7.4).
#pragma once

#include <array>

#include "common/const_math.h"
#include "decoder/core/frontend/records/frame_state.h"
#include "decoder/core/frontend/tools/allocation_tables.h"

namespace omc {

constexpr int coupling_subband_start(int subband)
{
    return 37 + 12 * subband;
}

// The bit allocation band in which coupling starts, by cplbegf.
inline constexpr auto zep_omc_int_cpl_bndtab = zep::ct::table<int, 16>(
    [](int cplbegf) { return allocation_band_of(coupling_subband_start(cplbegf)); });

inline constexpr std::array<bool, kCouplingSubbands> zep_omc_int_cpl_defbndstrc{
    0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1};

void zep_omc_int_cpld_sysinit(fed_blk& blk);
// The state at the start of a frame.
void zep_omc_int_cpld_blkinit(fed_blk& blk);
void zep_omc_int_cpld_copy(const fed_blk& previous, fed_blk& current);

// Makes the block's leak values those that the next bit allocation starts from.
void use_coupling_leaks(fed_blk& blk);

// Prepare the coupling channel for the coupled channel `ch`, without and with the adaptive hybrid
// transform. It is read from the stream for the first one, and dithered anew for each of the others
// so that their noise is unrelated. So decouple each channel before the next is prepared.
int zep_omc_int_cpld_unpexms(int ch, int fscod, fed_blk& blk, bs_cursor& cursor,
                             const fed_chbuf& coupling);
int zep_omc_int_cpld_unpblkaht(int ch, int block, int fscod, GaqGains& gains, fed_blk& blk,
                               bs_cursor& cursor, const ChannelBuffers& coupling);

void zep_omc_int_cpld_decouple(const fed_blk& blk, const CouplingCoordinates& coordinates,
                               const fed_chbuf& coupling, const fed_chbuf& channel);

}  // namespace omc
