/*
 * Reads a block's coupling strategy, coordinates, phase flags and rematrixing flags from the
 * cursor into the block record. AC-3 takes its strategy from the block and has a separate call for
 * the coordinates, while E-AC-3 takes the strategy flags from the frame record, does both in one
 * call and may branch to enhanced coupling. The extension fields must be in the record first, as
 * they can set where coupling ends, and rematrixing comes last, as its band count depends on where
 * coupling starts. Reused coordinates are checked against the previous block.
 */
#include "decoder/core/frontend/syntax/coupling_syntax.h"

#include <algorithm>
#include <cstdlib>

#include "decoder/core/frontend/syntax/enhanced_coupling_syntax.h"
#include "decoder/core/frontend/tools/coupling.h"
#include "decoder/core/frontend/tools/rematrixing.h"
#include "decoder/core/frontend/tools/spectral_extension.h"

namespace omc {
namespace {

// Clears the membership only. The old range and coordinates stay, but check_coordinate_reuse
// refuses them in the next block, because it wants cplinu and chincpl set in the block before.
void uncouple_channels(const BlockReader& in)
{
    for (fed_chblk& channel : in.full_channels()) channel.chincpl = false;
    in.blk.cpl.phsflginu = false;
    in.blk.cpl.first_channel = 0;
}

int read_coupled_channels(const BlockReader& in)
{
    if (in.bsi.acmod == kAcmodDualMono) return kErrCouplingInDualMono;
    const bool is_implied = in.bsi.is_eac3() && in.bsi.acmod == kAcmod2_0;
    int count = 0;
    for (int ch = 0; ch < in.bsi.nfchans; ++ch) {
        const bool chincpl = is_implied || in.cursor.flag();
        in.blk.channels[ch].chincpl = chincpl;
        if (chincpl && count++ == 0) in.blk.cpl.first_channel = ch;
    }
    return count >= 2 ? kOk : kErrTooFewCoupledChannels;
}

int read_coupling_bands(const BlockReader& in)
{
    CouplingStrategy& cpl = in.blk.cpl;
    const SpxBlock& spx = in.blk.spx;
    cpl.phsflginu = in.bsi.acmod == kAcmod2_0 && in.cursor.flag();
    cpl.cplbegf = in.cursor.read(4);
    if (!spx.spxinu) cpl.cplendf = in.cursor.read(4);
    // Coupling sub-bands start one higher in frequency than those of the extension.
    const int begin = cpl.cplbegf;
    // The end is exclusive. A cplbegf of 4 and a cplendf of 5 give sub-bands 4 to 7, and an
    // extension that begins at sub-band 9 gives the same end of 8.
    const int end = spx.spxinu ? spx.subbands.begin - 1 : cpl.cplendf + 3;
    if (end < begin) return kErrCouplingRange;
    cpl.subbands = {begin, end};
    cpl.bins = {coupling_subband_start(begin), coupling_subband_start(end)};
    in.blk.cpl_exm.bai.start_band = zep_omc_int_cpl_bndtab[cpl.cplbegf];
    cpl.cplbndstrce = !in.bsi.is_eac3() || in.cursor.flag();
    // The first sub-band must open a band: zep_omc_int_unpcplco would otherwise copy from the
    // sub-band below it, which is index -1 when begin is 0.
    cpl.cplbndstrc[begin] = false;
    if (cpl.cplbndstrce) in.read_band_structure(begin + 1, end, cpl.cplbndstrc);
    return kOk;
}

int check_coordinate_reuse(const BlockReader& in, int ch)
{
    if (in.is_first()) return kErrCouplingCoordinateReuse;
    const CouplingStrategy& now = in.blk.cpl;
    const CouplingStrategy& before = in.previous().cpl;
    if (!before.cplinu || !in.previous().channels[ch].chincpl || now.subbands != before.subbands) {
        return kErrCouplingCoordinateReuse;
    }
    // Coordinates are stored by sub-band, so over an unchanged range each sub-band still has a
    // value after a regrouping, which is why this only warns.
    const bool is_same = same_band_structure(now.subbands, now.cplbndstrc, before.cplbndstrc);
    return is_same ? kOk : kWarnCouplingBandsChanged;
}

// The first error, else the last warning.
int read_coordinates(const BlockReader& in, PerFullChannel<bool>& firstcplcos)
{
    int warning = kOk;
    for (int ch = 0; ch < in.bsi.nfchans; ++ch) {
        fed_chblk& channel = in.blk.channels[ch];
        if (!channel.chincpl) {
            // A channel that leaves coupling is marked again, so that its coordinates count as new
            // when it returns.
            firstcplcos[ch] = true;
            continue;
        }
        channel.cplcoe = in.flag_unless_first(firstcplcos[ch]);
        const int result = zep_omc_int_unpcplco(in, ch);
        if (is_error(result)) return result;
        if (result != kOk) warning = result;
    }
    const bool has_new_coordinates = in.blk.channels[0].cplcoe || in.blk.channels[1].cplcoe;
    if (in.blk.cpl.phsflginu && has_new_coordinates) zep_omc_int_unpphsflgs(in);
    return warning;
}

int read_eac3_strategy(const BlockReader& in, audfrm_rec& audfrm)
{
    if (!in.blk.cpl.cplinu) {
        uncouple_channels(in);
        audfrm.firstcplcos.fill(true);
        audfrm.firstcplleak = true;
        return kOk;
    }
    in.blk.ecpl.ecplinu = in.cursor.flag();
    if (const int error = read_coupled_channels(in)) return error;
    return in.blk.ecpl.ecplinu ? read_enhanced_coupling_bands(in) : read_coupling_bands(in);
}

// Rematrixing ends where the channels stop having mantissas of their own.
int rematrix_band_count(const fed_blk& blk)
{
    int limit = kMaxEndBin;
    if (blk.spx.spxinu) limit = extension_bins(blk.spx).start;
    // Coupling wins over the extension because it lies below it when both are in use.
    if (blk.cpl.cplinu) limit = blk.cpl.bins.start;
    return static_cast<int>(std::ranges::count_if(
        zep_omc_int_mtx_rematbnds, [limit](BinRange band) { return band.start < limit; }));
}

}  // namespace

int zep_omc_int_unpzecplstr(const BlockReader& in)
{
    in.blk.cplstre = in.cursor.flag();
    if (!in.blk.cplstre) return in.is_first() ? kErrNoCouplingStrategy : kOk;
    in.blk.cpl.cplinu = in.cursor.flag();
    if (!in.blk.cpl.cplinu) {
        uncouple_channels(in);
        return kOk;
    }
    if (const int error = read_coupled_channels(in)) return error;
    return read_coupling_bands(in);
}

int read_ac3_coordinates(BlockReader& in)
{
    if (!in.blk.cpl.cplinu) return kOk;
    // All false, so no channel's cplcoe is implied. The marks that read_coordinates makes for
    // uncoupled channels are dropped with this array.
    PerFullChannel<bool> never_implied{};
    const int result = read_coordinates(in, never_implied);
    if (is_error(result)) return result;
    in.warning = result;
    return kOk;
}

int zep_omc_int_unpzepcplstr(BlockReader& in, audfrm_rec& audfrm)
{
    in.blk.cplstre = audfrm.cplstre[in.block];
    in.blk.cpl.cplinu = audfrm.cplinu[in.block];
    if (const int error = in.blk.cplstre ? read_eac3_strategy(in, audfrm) : kOk) return error;
    // This test must precede the one of ecplinu, which keeps its old value when coupling is
    // switched off.
    if (!in.blk.cpl.cplinu) return kOk;
    if (in.blk.ecpl.ecplinu) return read_enhanced_coupling_parameters(in, audfrm.firstcplcos);
    // E-AC-3 does not report a changed band structure.
    const int result = read_coordinates(in, audfrm.firstcplcos);
    return is_error(result) ? result : kOk;
}

int zep_omc_int_unpcplco(const BlockReader& in, int ch)
{
    fed_chblk& channel = in.blk.channels[ch];
    if (!channel.cplcoe) return check_coordinate_reuse(in, ch);
    const CouplingStrategy& cpl = in.blk.cpl;
    const int mstrcplco = in.read_master_exponent();
    for (int subband = cpl.subbands.begin; subband < cpl.subbands.end; ++subband) {
        // One coordinate is sent per band. With sub-bands 4 to 7 and merge flags 0, 1, 0, 1, two
        // are read, for 4 and 6, and 5 and 7 copy them.
        channel.cplco[subband] =
            cpl.cplbndstrc[subband] ? channel.cplco[subband - 1] : in.read_coordinate(mstrcplco, 4);
    }
    return kOk;
}

void zep_omc_int_unpphsflgs(const BlockReader& in)
{
    const CouplingStrategy& cpl = in.blk.cpl;
    bool phsflg = false;
    for (int subband = cpl.subbands.begin; subband < cpl.subbands.end; ++subband) {
        if (!cpl.cplbndstrc[subband]) phsflg = in.cursor.flag();
        int& mantissa = in.blk.channels[1].cplco[subband].mantissa;
        // The sign is set from the magnitude, not flipped, because a right channel that reuses its
        // coordinates may still carry the signs of an earlier block.
        mantissa = phsflg ? -std::abs(mantissa) : std::abs(mantissa);
    }
}

int zep_omc_int_unprematstr(BlockReader& in)
{
    if (in.bsi.acmod != kAcmod2_0) return kOk;
    mtxd_blk& rematrix = in.blk.rematrix;
    rematrix.nrematbd = rematrix_band_count(in.blk);
    rematrix.rematstr = (in.bsi.is_eac3() && in.is_first()) || in.cursor.flag();
    if (!rematrix.rematstr) {
        if (in.is_first()) return kErrNoRematrixStrategy;
        if (rematrix.nrematbd != in.previous().rematrix.nrematbd)
            in.warning = kWarnRematrixBandsChanged;
        return kOk;
    }
    rematrix.any_flag = false;
    for (int band = 0; band < kRematrixBands; ++band) {
        // Bands past nrematbd are cleared without reading a bit, so no old flag survives there.
        rematrix.rematflg[band] = band < rematrix.nrematbd && in.cursor.flag();
        rematrix.any_flag = rematrix.any_flag || rematrix.rematflg[band];
    }
    return kOk;
}

}  // namespace omc
