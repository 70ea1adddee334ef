/*
 * Reads the spectral extension of a block: a new strategy with its range and bands if one is sent,
 * then a blend value and coordinates for the channels that take part. The first block takes a
 * strategy without a flag. Coordinates can be reused only if the previous block had the same
 * bands.
 */
#include "decoder/core/frontend/syntax/extension_syntax.h"

#include "decoder/core/frontend/tools/spectral_extension.h"

namespace omc {
namespace {

void derive_bands(SpxBlock& spx)
{
    spx.nspxbnds = 0;
    for (int subband = spx.subbands.begin; subband < spx.subbands.end; ++subband) {
        // Sub-bands 4 to 8 with merge flags at 5 and 8 give the sizes 2, 1, 2. The first one opens
        // a band whatever its flag says, so that entry need not be cleared.
        if (subband == spx.subbands.begin || !spx.spxbndstrc[subband])
            spx.band_sizes[spx.nspxbnds++] = 0;
        ++spx.band_sizes[spx.nspxbnds - 1];
    }
}

int read_strategy(const BlockReader& in)
{
    SpxBlock& spx = in.blk.spx;
    spx.spxinu = in.cursor.flag();
    for (int ch = 0; ch < in.bsi.nfchans; ++ch) {
        spx.channels[ch].chinspx = spx.spxinu && (in.bsi.acmod == kAcmod1_0 || in.cursor.flag());
    }
    if (!spx.spxinu) return kOk;

    spx.spxstrtf = in.cursor.read(2);
    spx.spxbegf = in.cursor.read(3);
    spx.spxendf = in.cursor.read(3);
    const int begin = zep_omc_int_spxd_begftobegsbndtab[spx.spxbegf];
    const int end = zep_omc_int_spxd_endftoendsbndtab[spx.spxendf];
    // The sub-band in spxstrtf, where copying starts, must lie below the extension, and the
    // extension must hold at least one sub-band.
    if (begin <= spx.spxstrtf || begin >= end) return kErrSpxRange;
    spx.subbands = {begin, end};
    spx.spxbndstrce = in.cursor.flag();
    if (spx.spxbndstrce) in.read_band_structure(begin + 1, end, spx.spxbndstrc);
    derive_bands(spx);
    return kOk;
}

void read_coordinates(const BlockReader& in, SpxChannel& channel)
{
    // A code of 31 becomes 31744, just under 32768.
    channel.spxblnd = in.cursor.read(5) << 10;
    channel.mstrspxco = in.read_master_exponent();
    for (int band = 0; band < in.blk.spx.nspxbnds; ++band) {
        channel.coordinates[band] = in.read_coordinate(channel.mstrspxco, 2);
    }
}

// Coordinates are stored by band, so a regrouping would give them to other sub-bands. That makes
// it an error here, unlike in ordinary coupling.
bool has_same_bands(const SpxBlock& a, const SpxBlock& b)
{
    return a.subbands == b.subbands && same_band_structure(a.subbands, a.spxbndstrc, b.spxbndstrc);
}

}  // namespace

int zep_omc_int_unpspxstr(const BlockReader& in, PerFullChannel<bool>& firstspxcos)
{
    SpxBlock& spx = in.blk.spx;
    spx.spxstre = in.is_first() || in.cursor.flag();
    if (const int error = spx.spxstre ? read_strategy(in) : kOk) return error;

    for (int ch = 0; ch < in.bsi.nfchans; ++ch) {
        SpxChannel& channel = spx.channels[ch];
        if (!channel.chinspx) {
            firstspxcos[ch] = true;
            continue;
        }
        channel.spxcoe = in.flag_unless_first(firstspxcos[ch]);
        if (channel.spxcoe) {
            read_coordinates(in, channel);
        } else if (!has_same_bands(spx, in.previous().spx)) {
            return kErrSpxCoordinateReuse;
        }
    }
    return kOk;
}

}  // namespace omc
