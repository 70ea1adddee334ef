/*
 * Takes one channel of a block from packed bits to float coefficients. Its bins are unpacked as
 * Q15, the coupled ones are filled from the coupling channel, and the last step extends the
 * spectrum and converts the result. That order matters, since each step works on the Q15 buffer
 * that the one before has left. The set-up and copy functions provide the state that the block
 * syntax then updates.
 */
#include "decoder/core/frontend/channel.h"

#include "decoder/core/frame/result_codes.h"
#include "decoder/core/frontend/tools/bit_allocation.h"
#include "decoder/core/frontend/tools/channel_data.h"
#include "decoder/core/frontend/tools/coupling.h"
#include "decoder/core/frontend/tools/enhanced_coupling.h"
#include "decoder/core/frontend/tools/spectral_extension.h"
#include "decoder/core/frontend/tools/stationarity.h"

namespace omc {

void zep_omc_int_chnd_sysinit(fed_blk& blk, fed_chblk& channel)
{
    channel.bins.start = 0;
    // A default that suits a single program; the front end points channel 1 elsewhere for dual
    // mono.
    channel.gain.drc = &blk.drc[0];
    zep_omc_int_exmd_sysinit(blk.groups, blk.bai, channel.exm);
}

// Without flags in an E-AC-3 stream, a channel uses the long transform and has dither on, which is
// what these defaults give.
void zep_omc_int_chnd_blkinit(fed_chblk& channel)
{
    channel.blksw = false;
    channel.chincpl = false;
    channel.exm.dither.dithflag = true;
    zep_omc_int_btad_chinit(channel.exm.bai);
}

// The LFE has no bandwidth code and no dither flag of its own, so its range and its dither are
// fixed here instead of being read.
void zep_omc_int_chnd_lfeinit(fed_chblk& lfe)
{
    lfe.exm.dither.dithflag = false;
    lfe.gainrng = lfe.gain.gainrng = 0;
    lfe.bins.end = lfe.endmant = kLfeEndBin;
    lfe.exm.bai.end_band = allocation_band_of(kLfeEndBin);
}

// Leaves out gain.drc on purpose: it points to a gain word in the channel's own block record, and
// a copy would tie this block to the word of the previous one.
void zep_omc_int_chnd_copy(const fed_chblk& previous, fed_chblk& current)
{
    current.bins = previous.bins;
    current.endmant = previous.endmant;
    current.blksw = previous.blksw;
    current.chbwcod = previous.chbwcod;
    current.chincpl = previous.chincpl;
    current.cplcoe = previous.cplcoe;
    current.gainrng = previous.gainrng;
    current.gain.gainrng = previous.gain.gainrng;
    current.cplco = previous.cplco;
    zep_omc_int_exmd_copy(previous.exm, current.exm);
}

int zep_omc_int_chnd_unpblk(int ch, int block, const bsi_info& bsi, const audfrm_rec& audfrm,
                            fed_blk& blk, bs_cursor& cursor, GaqGains& gains,
                            const ChannelBuffers& coupling, const ChannelBuffers& buffers)
{
    fed_chblk& channel = blk.channels[ch];
    const BinRange own_bins{0, channel.endmant};
    // The hybrid transform gets the buffers of the whole frame, because its mantissas arrive
    // together, while the plain path fills the buffer of this block alone.
    const int error =
        audfrm.chahtinu[ch]
            ? zep_omc_int_exmd_unpblkaht(block, bsi.fscod, own_bins, gains, channel.exm, cursor,
                                         buffers)
            : zep_omc_int_exmd_unp(bsi.fscod, own_bins, cursor, channel.exm, buffers[block]);
    if (error != kOk) return error;

    // Only a coupling channel that is coded over the whole frame can count as stationary.
    decorr_link& link = *channel.exm.link;
    if (ch < bsi.nfchans && !audfrm.cplahtinu)
        zep_omc_int_decorr_chn_set_stationarity_flag(link, false);
    if (!channel.chincpl) return kOk;
    if (!audfrm.cplahtinu)
        return zep_omc_int_cpld_unpexms(ch, bsi.fscod, blk, cursor, coupling[block]);
    // The link is shared by the channels, so detection is on just for this call in block 0. It
    // goes off again before the result is returned, so that an error does not leave it on.
    zep_omc_int_decorr_chn_set_statoinarity_detection(link, block == 0);
    const int result =
        zep_omc_int_cpld_unpblkaht(ch, block, bsi.fscod, gains, blk, cursor, coupling);
    zep_omc_int_decorr_chn_set_statoinarity_detection(link, false);
    return result;
}

// Runs right after the channel has been unpacked, while the coupling buffer holds what was
// prepared for it. An uncoupled channel stays as it is.
void zep_omc_int_chnd_decblk(const fed_blk& blk, int ch, const fed_chbuf& coupling,
                             const fed_chbuf& buffer)
{
    if (!blk.channels[ch].chincpl) return;
    if (blk.ecpl.ecplinu) {
        zep_omc_int_ecpd_decpamponly(blk.ecpl, ch, coupling, buffer);
    } else {
        zep_omc_int_cpld_decouple(blk, blk.channels[ch].cplco, coupling, buffer);
    }
}

void zep_omc_int_chnd_decspx(int ch, int nfchans, const audfrm_rec& audfrm, const fed_blk& blk,
                             const fed_chbuf& buffer)
{
    // The index test comes first because the LFE, at index nfchans, takes no part in spectral
    // extension.
    if (ch < nfchans && blk.spx.channels[ch].chinspx) {
        const auto attenuation =
            audfrm.chinspxatten[ch] ? SpxAttenuation(audfrm.spxattencod[ch]) : std::nullopt;
        zep_omc_int_spxd_synthesizetcs(ch, attenuation, buffer, blk.spx);
    }
    // Rounded up to whole vectors.
    const int count = (blk.channels[ch].bins.end + 15) & ~15;
    // An end of 253 gives a count of 256, and a Q15 value of 16384 becomes 0.5. Floats from the
    // count on are not written.
    for (int bin = 0; bin < count; ++bin) buffer.mantissas[bin] = buffer.q15[bin] * 0x1p-15f;
}

}  // namespace omc
