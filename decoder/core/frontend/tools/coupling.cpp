/*
 * Runs the coupling channel of a block: sets it up, prepares its coefficients for one coupled
 * channel at a time and scales them into that channel. All coupled channels work on the same
 * buffer and the same blk.cpl_exm, which takes on the dither settings of the channel being served.
 * The first coupled channel has to come first, because the others only renew the noise in what it
 * unpacked.
 */
#include "decoder/core/frontend/tools/coupling.h"

#include "decoder/core/frame/result_codes.h"
#include "decoder/core/frontend/tools/bit_allocation.h"
#include "decoder/core/frontend/tools/block_float.h"
#include "decoder/core/frontend/tools/channel_data.h"

namespace omc {
namespace {

// Coordinates are sent at an eighth of their value.
constexpr int kCoordinateOctaves = 3;

// The leaks go into blk.bai, which the coupling channel reads through its block pointer, so this
// has to precede the allocation.
void lend_coupling_channel(int ch, fed_blk& blk)
{
    const exmd_chan& own = blk.channels[ch].exm;
    blk.cpl_exm.dither = {own.dither.dithflag, own.coupling_dither_state};
    use_coupling_leaks(blk);
}

}  // namespace

void zep_omc_int_cpld_sysinit(fed_blk& blk)
{
    zep_omc_int_exmd_sysinit(blk.groups, blk.bai, blk.cpl_exm);
}

void zep_omc_int_cpld_blkinit(fed_blk& blk)
{
    // Clears everything first, so the default band structure must be set after it.
    blk.cpl = {};
    blk.cpl.cplbndstrc = zep_omc_int_cpl_defbndstrc;
    zep_omc_int_btad_chinit(blk.cpl_exm.bai);
}

void zep_omc_int_cpld_copy(const fed_blk& previous, fed_blk& current)
{
    current.cpl = previous.cpl;
    zep_omc_int_exmd_copy(previous.cpl_exm, current.cpl_exm);
}

// Overwrites the leaks in the block's shared parameters, where they stay for any later allocation
// until they are replaced.
void use_coupling_leaks(fed_blk& blk)
{
    blk.bai.slow_leak = blk.cpl.cplsleak;
    blk.bai.fast_leak = blk.cpl.cplfleak;
}

int zep_omc_int_cpld_unpexms(int ch, int fscod, fed_blk& blk, bs_cursor& cursor,
                             const fed_chbuf& coupling)
{
    lend_coupling_channel(ch, blk);
    // Only this branch moves the cursor or can fail.
    if (ch == blk.cpl.first_channel) {
        return zep_omc_int_exmd_unp(fscod, blk.cpl.bins, cursor, blk.cpl_exm, coupling);
    }
    redither_coupling_channel(blk.cpl.bins, blk.cpl_exm, coupling);
    return kOk;
}

int zep_omc_int_cpld_unpblkaht(int ch, int block, int fscod, GaqGains& gains, fed_blk& blk,
                               bs_cursor& cursor, const ChannelBuffers& coupling)
{
    lend_coupling_channel(ch, blk);
    if (ch == blk.cpl.first_channel) {
        return zep_omc_int_exmd_unpblkaht(block, fscod, blk.cpl.bins, gains, blk.cpl_exm, cursor,
                                          coupling);
    }
    // Works on this block's buffer alone, while the first channel's call for block 0 is handed the
    // buffers of all blocks.
    zep_omc_int_exmd_unpahtcpl(blk.cpl.bins, blk.cpl_exm, coupling[block]);
    return kOk;
}

void zep_omc_int_cpld_decouple(const fed_blk& blk, const CouplingCoordinates& coordinates,
                               const fed_chbuf& coupling, const fed_chbuf& channel)
{
    for (int subband = blk.cpl.subbands.begin; subband < blk.cpl.subbands.end; ++subband) {
        // Each subband spans 12 bins, the first being 37 to 48. Raising the coordinate by three
        // octaves lowers its exponent by 3, which multiplies it by 8 without touching the
        // mantissa.
        scale_bins({coupling_subband_start(subband), coupling_subband_start(subband + 1)}, coupling,
                   times_power_of_two(coordinates[subband], kCoordinateOctaves), channel);
    }
}

}  // namespace omc
