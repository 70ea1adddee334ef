/*
 * Copies a parsed header into the flat record that the caller reads. The whole record is first
 * marked as not carried, and the fill functions then write what the frame has, so a field that
 * they leave alone keeps the mark. Elements common to both formats and the downmix levels come
 * first, followed by the E-AC-3 or the AC-3 part. Groups that depend on a flag are nested in the
 * same way as in the bitstream.
 */
#include "decoder/api/report/bsi_record.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace omc {
namespace {

// The caller sees this layout, so fields must keep their places. A new 32-bit field ahead of
// strmtyp would move it from byte 248 to 252 and stop the build.
static_assert(offsetof(omc_bsi_mdat, strmtyp) == 62 * sizeof(int32_t));
static_assert(offsetof(omc_bsi_mdat, mixdata2e) == 89 * sizeof(int32_t));

constexpr int kVariableMixData = 3;

// A presence flag and the element that it announces.
void put(int32_t& flag, int32_t& element, bool is_sent, int value)
{
    // After this the flag is 0 or 1. A flag of 0 with an element of -1 means that the frame says
    // the element is absent; if both are -1, the frame does not even have the flag.
    flag = is_sent;
    element = carried_if(is_sent, value);
}

void fill_common(const bsi_info& bsi, omc_bsi_mdat& record)
{
    record.fscod = bsi.fscod;
    record.bsid = bsi.bsid;
    record.acmod = bsi.acmod;
    record.lfeon = bsi.lfeon;
    record.strmtyp = bsi.strmtyp;
    record.substreamid = bsi.substreamid;
    record.numblkscod = bsi.numblkscod;
    record.dsurmod = carried_if(bsi.dsurmod_valid, bsi.dsurmod);
    record.dsurexmod = carried_if(bsi.dsurexmod_valid, bsi.dsurexmod);
    record.dheadphonmod = carried_if(bsi.dheadphonmod_valid, bsi.dheadphonmod);
    // Entries from nprogs upwards are not touched and stay marked as not carried.
    for (int i = 0; i < bsi.nprogs; ++i) {
        record.dialnorm[i] = bsi.program[i].dialnorm;
        put(record.compre[i], record.compr[i], bsi.program[i].compre, bsi.program[i].compr);
        record.adconvtyp[i] = carried_if(bsi.adconvtyp_valid[i], bsi.adconvtyp[i]);
    }
    put(record.addbsie, record.addbsil, bsi.addbsie, bsi.addbsil);
    // addbsil is the length less one, so 0 still means one byte. The rest of the array keeps the
    // zeros from fill_bsi_record.
    if (bsi.addbsie) std::copy_n(bsi.addbsi.begin(), bsi.addbsil + 1, record.addbsi);
}

void fill_downmix_levels(const bsi_info& bsi, omc_bsi_mdat& record)
{
    record.dmixmod = carried_if(bsi.dmixmod_valid, bsi.dmixmod);
    if (!bsi.mix_levels_valid) return;
    // A centre level has no meaning without a centre channel, nor a surround level without
    // surrounds, so those fields stay at -1 even in a frame whose mix levels are valid.
    if (has_three_front_channels(bsi.acmod)) {
        record.ltrtcmixlev = bsi.ltrtcmixlev;
        record.lorocmixlev = bsi.lorocmixlev;
    }
    if (has_surround_channels(bsi.acmod)) {
        record.ltrtsurmixlev = bsi.ltrtsurmixlev;
        record.lorosurmixlev = bsi.lorosurmixlev;
    }
}

// Every AC-3 frame has these, E-AC-3 only with infomdate.
void fill_information(const bsi_info& bsi, omc_bsi_mdat& record)
{
    record.bsmod = bsi.bsmod;
    record.copyrightb = bsi.copyrightb;
    record.origbs = bsi.origbs;
    for (int i = 0; i < bsi.nprogs; ++i) {
        put(record.audprodie[i], record.mixlevel[i], bsi.audprodie[i], bsi.mixlevel[i]);
        // The room type has no flag of its own and goes with that of the mixing level.
        record.roomtyp[i] = carried_if(bsi.audprodie[i], bsi.roomtyp[i]);
    }
}

void fill_ac3(const bsi_info& bsi, omc_bsi_mdat& record)
{
    fill_information(bsi, record);
    record.frmsizecod = bsi.frmsizecod;
    record.cmixlev = carried_if(has_three_front_channels(bsi.acmod), bsi.cmixlev);
    record.surmixlev = carried_if(has_surround_channels(bsi.acmod), bsi.surmixlev);
    for (int i = 0; i < bsi.nprogs; ++i) {
        put(record.langcode[i], record.langcod[i], bsi.langcode[i], bsi.langcod[i]);
    }
    // The alternate syntax has the xbsi elements in the place of the time codes, so a frame
    // carries one group or the other. The flags of the missing group stay at -1, not 0.
    if (bsi.bsid == kAlternateBsid) {
        record.xbsi1e = bsi.xbsi1e;
        put(record.xbsi2e, record.xbsi2, bsi.xbsi2e, bsi.xbsi2);
        record.encinfo = carried_if(bsi.xbsi2e, bsi.encinfo);
    } else {
        put(record.timecod1e, record.timecod1, bsi.timecod1e, bsi.timecod1);
        put(record.timecod2e, record.timecod2, bsi.timecod2e, bsi.timecod2);
    }
}

void fill_external_scales(const bsi_info& bsi, omc_bsi_mdat& record)
{
    put(record.extpgmlscle, record.extpgmlscl, bsi.extpgmlscle, bsi.extpgmlscl);
    put(record.extpgmcscle, record.extpgmcscl, bsi.extpgmcscle, bsi.extpgmcscl);
    put(record.extpgmrscle, record.extpgmrscl, bsi.extpgmrscle, bsi.extpgmrscl);
    put(record.extpgmlsscle, record.extpgmlsscl, bsi.extpgmlsscle, bsi.extpgmlsscl);
    put(record.extpgmrsscle, record.extpgmrsscl, bsi.extpgmrsscle, bsi.extpgmrsscl);
    put(record.extpgmlfescle, record.extpgmlfescl, bsi.extpgmlfescle, bsi.extpgmlfescl);
    put(record.dmixscle, record.dmixscl, bsi.dmixscle, bsi.dmixscl);
    record.addche = bsi.addche;
    // Without addche the auxiliary flags are not in the frame either, so they must not become 0.
    if (!bsi.addche) return;
    put(record.extpgmaux1scle, record.extpgmaux1scl, bsi.extpgmaux1scle, bsi.extpgmaux1scl);
    put(record.extpgmaux2scle, record.extpgmaux2scl, bsi.extpgmaux2scle, bsi.extpgmaux2scl);
}

void fill_speech_enhancement(const bsi_info& bsi, omc_bsi_mdat& record)
{
    put(record.mixdata3e, record.spchdat, bsi.mixdata3e, bsi.spchdat);
    if (!bsi.mixdata3e) return;
    put(record.addspchdate, record.spchdat1, bsi.addspchdate, bsi.spchdat1);
    // Each level exists only if the one above announces it. With mixdata3e 1 and addspchdate 0,
    // spchdat has its value, spchdat1 is -1, and addspchdat1e stays at -1 because it was not sent.
    if (!bsi.addspchdate) return;
    record.spchan1att = bsi.spchan1att;
    put(record.addspchdat1e, record.spchdat2, bsi.addspchdat1e, bsi.spchdat2);
    record.spchan2att = carried_if(bsi.addspchdat1e, bsi.spchan2att);
}

void fill_mix_data(const bsi_info& bsi, omc_bsi_mdat& record)
{
    record.mixdef = bsi.mixdef;
    record.premixcmpsel = carried_if(bsi.premix_valid, bsi.premixcmpsel);
    record.drcsrc = carried_if(bsi.premix_valid, bsi.drcsrc);
    record.premixcmpscl = carried_if(bsi.premix_valid, bsi.premixcmpscl);
    if (bsi.mixdef != kVariableMixData) return;
    record.mixdeflen = bsi.mixdeflen;
    // The length code is two less than the number of values: a mixdeflen of 3 copies 5.
    std::copy_n(bsi.mixdata.begin(), bsi.mixdeflen + 2, record.mixdata);
    record.mixdata2e = bsi.mixdata2e;
    if (bsi.mixdata2e) fill_external_scales(bsi, record);
    fill_speech_enhancement(bsi, record);
}

void fill_program_mixing(const bsi_info& bsi, omc_bsi_mdat& record)
{
    for (int i = 0; i < bsi.nprogs; ++i) {
        put(record.pgmscle[i], record.pgmscl[i], bsi.pgmscle[i], bsi.pgmscl[i]);
        // Whether the flag was in the frame at all is known separately. If it was not, the flag
        // itself stays at -1 along with the pan elements.
        if (!bsi.paninfoe_read[i]) continue;
        put(record.paninfoe[i], record.panmean[i], bsi.paninfoe[i], bsi.panmean[i]);
        record.paninfo[i] = carried_if(bsi.paninfoe[i], bsi.paninfo[i]);
    }
    put(record.extpgmscle, record.extpgmscl, bsi.extpgmscle, bsi.extpgmscl);
    fill_mix_data(bsi, record);
    record.frmmixcfginfoe = bsi.frmmixcfginfoe;
    // Runs over the maximum number of blocks, not numblks; a block without valid data gets -1.
    for (int block = 0; block < kMaxBlocks; ++block) {
        record.blkmixcfginfo[block] =
            carried_if(bsi.blkmixcfginfo_valid[block], bsi.blkmixcfginfo[block]);
    }
}

void fill_eac3(const bsi_info& bsi, omc_bsi_mdat& record)
{
    const bool is_independent = bsi.strmtyp == kIndependentStream;
    const bool is_converted = bsi.strmtyp == kConvertedAc3Stream;
    // The record has the coded form, which is one less than the size: 768 becomes 767.
    record.frmsiz = bsi.frame_size - 1;
    record.fscod2 = carried_if(bsi.fscod == kSampleRateCodes, bsi.fscod2);
    // Other stream types have no channel map flag, so for them both fields stay at -1.
    if (bsi.strmtyp == kDependentStream)
        put(record.chanmape, record.chanmap, bsi.chanmape, bsi.chanmap);

    record.mixmdate = bsi.mixmdate;
    if (bsi.mixmdate && bsi.lfeon) {
        put(record.lfemixlevcode, record.lfemixlevcod, bsi.lfemixlevcode, bsi.lfemixlevcod);
    }
    if (bsi.mixmdate && is_independent) fill_program_mixing(bsi, record);
    put(record.infomdate, record.sourcefscod, bsi.infomdate, bsi.sourcefscod);
    if (bsi.infomdate) fill_information(bsi, record);

    // A frame with the full number of blocks needs no convsync and does not carry it.
    record.convsync = carried_if(is_independent && bsi.numblks != kMaxBlocks, bsi.convsync);
    if (is_converted) put(record.blkid, record.frmsizecod, bsi.blkid, bsi.frmsizecod);
}

}  // namespace

void fill_bsi_record(const bsi_info& bsi, omc_bsi_mdat& record)
{
    // memset writes single bytes, which works because -1 is 0xFF in each of them. A mark such as
    // -2 would fill the fields with 0xFEFEFEFE. This must come before the fill functions, which
    // rely on it for all that they leave out.
    std::memset(&record, kNotCarried, sizeof record);
    // The raw data arrays start from zero instead; their flags and length fields tell what is
    // valid.
    std::ranges::fill(record.addbsi, 0);
    std::ranges::fill(record.mixdata, 0);
    fill_common(bsi, record);
    fill_downmix_levels(bsi, record);
    if (bsi.is_eac3()) {
        fill_eac3(bsi, record);
    } else {
        fill_ac3(bsi, record);
    }
}

}  // namespace omc
