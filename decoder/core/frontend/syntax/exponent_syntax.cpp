/*
 * Takes a block's exponent strategies, from the block in AC-3 and from the frame record in E-AC-3,
 * then works out where each channel's own mantissas end, checks that reused exponents still fit,
 * and locates the new packed ones in the stream. The order is fixed: bandwidths need the
 * strategies and the ranges of coupling and extension, and the exponents can only be located once
 * the bandwidths are known. The gain ranges are read along the way.
 */
#include "decoder/core/frontend/syntax/exponent_syntax.h"

#include <algorithm>

#include "decoder/core/frontend/tools/exponents.h"
#include "decoder/core/frontend/tools/spectral_extension.h"

namespace omc {
namespace {

int read_bandwidth(const BlockReader& in, int ch)
{
    const fed_blk& blk = in.blk;
    fed_chblk& channel = in.blk.channels[ch];
    const bool is_extended = blk.spx.channels[ch].chinspx;
    if (channel.chincpl || is_extended) {
        // endmant ends the channel's own mantissas and bins.end its whole spectrum. Coupling is
        // looked at first because it lies below the extension when both are in use.
        channel.endmant = channel.chincpl ? blk.cpl.bins.start : extension_bins(blk.spx).start;
        channel.bins.end = is_extended ? extension_bins(blk.spx).end : blk.cpl.bins.end;
        return kOk;
    }
    if (channel.exm.expstr != kExpReuse) {
        const int chbwcod = in.cursor.read(6);
        // Code 60 gives 73 + 3 * 60 = 253. The code is stored only once accepted, as later E-AC-3
        // blocks without new exponents derive their end from it.
        if (bandwidth_end_bin(chbwcod) > kMaxEndBin) return kErrBandwidthCode;
        channel.chbwcod = chbwcod;
    } else if (!in.bsi.is_eac3()) {
        return kOk;  // an AC-3 channel that leaves coupling keeps the bins of its exponents
    }
    channel.endmant = channel.bins.end = bandwidth_end_bin(channel.chbwcod);
    return kOk;
}

int read_bandwidths_and_exponents(const BlockReader& in)
{
    for (int ch = 0; ch < in.bsi.nfchans; ++ch) {
        if (const int error = read_bandwidth(in, ch)) return error;
    }
    if (const int error = zep_omc_int_checkexpstr(in)) return error;
    zep_omc_int_savepkexps(in);
    return kOk;
}

bool can_reuse_coupling_exponents(const BlockReader& in)
{
    if (in.is_first()) return false;
    const fed_blk& before = in.previous();
    const bool turns_enhanced = in.blk.ecpl.ecplinu && !before.ecpl.ecplinu;
    return before.cpl.cplinu && before.cpl.bins == in.blk.cpl.bins && !turns_enhanced;
}

// Returns whether the block has new ones.
bool locate_exponents(const BlockReader& in, BinRange bins, exmd_chan& channel)
{
    if (channel.expstr == kExpReuse) return false;
    // The coupling channel is known by its address, so callers must pass the record's own cpl_exm
    // and not a copy.
    const bool is_coupling = &channel == &in.blk.cpl_exm;
    zep_omc_int_expd_saveptrs(channel.expstr, bins, is_coupling, in.cursor,
                              channel.packed_exponents);
    return true;
}

}  // namespace

int zep_omc_int_unpzeexpstr(const BlockReader& in)
{
    if (in.blk.cpl.cplinu) in.blk.cpl_exm.expstr = in.cursor.read(2);
    for (fed_chblk& channel : in.full_channels()) channel.exm.expstr = in.cursor.read(2);
    if (in.bsi.lfeon) in.lfe().exm.expstr = in.cursor.read(1);
    return read_bandwidths_and_exponents(in);
}

int zep_omc_int_unpzepexpstr(const BlockReader& in, const audfrm_rec& audfrm)
{
    if (in.blk.cpl.cplinu) in.blk.cpl_exm.expstr = audfrm.cplexpstr[in.block];
    for (int ch = 0; ch < in.bsi.nfchans; ++ch) {
        in.blk.channels[ch].exm.expstr = audfrm.chexpstr[in.block][ch];
    }
    if (in.bsi.lfeon) in.lfe().exm.expstr = audfrm.lfeexpstr[in.block];
    return read_bandwidths_and_exponents(in);
}

int zep_omc_int_checkexpstr(const BlockReader& in)
{
    for (int ch = 0; ch < in.bsi.nfchans; ++ch) {
        const fed_chblk& channel = in.blk.channels[ch];
        if (channel.exm.expstr != kExpReuse) continue;
        // Any change of endmant is refused, a smaller one too.
        if (in.is_first() || channel.endmant != in.previous().channels[ch].endmant) {
            return kErrChannelExponentReuse;
        }
    }
    // The LFE range does not come from these fields, so only the first block can fail.
    if (in.bsi.lfeon && in.lfe().exm.expstr == kExpReuse && in.is_first())
        return kErrLfeExponentReuse;
    const bool reuses_coupling = in.blk.cpl.cplinu && in.blk.cpl_exm.expstr == kExpReuse;
    return reuses_coupling && !can_reuse_coupling_exponents(in) ? kErrCouplingExponentReuse : kOk;
}

void zep_omc_int_savepkexps(const BlockReader& in)
{
    fed_blk& blk = in.blk;
    if (blk.cpl.cplinu) locate_exponents(in, blk.cpl.bins, blk.cpl_exm);
    for (fed_chblk& channel : in.full_channels()) {
        // The gain range comes only with new exponents. gainrng keeps what was sent and
        // gain.gainrng what applies: with 3 and 1 sent and a band rematrixed, both channels use 1,
        // and a later block that reuses the exponents without rematrixing goes back to 3 and 1.
        if (locate_exponents(in, {0, channel.endmant}, channel.exm))
            channel.gainrng = in.cursor.read(2);
        channel.gain.gainrng = channel.gainrng;
    }
    // Rematrixing carries the louder channel into both.
    if (blk.rematrix.any_flag) {
        const int shared = std::min(blk.channels[0].gainrng, blk.channels[1].gainrng);
        blk.channels[0].gain.gainrng = blk.channels[1].gain.gainrng = shared;
    }
    if (in.bsi.lfeon) locate_exponents(in, in.lfe().bins, in.lfe().exm);
}

}  // namespace omc
