// The E-AC-3 header (TS 102 366 clauses E.1.2.1 and E.1.2.2).
#include "decoder/core/frame/bsi.h"
#include "decoder/core/frame/bsi_fields.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

// From the sync word to frmsiz.
constexpr int kStreamHeaderBits = 32;
// Indexed by numblkscod, whose two bits cannot run past the table.
constexpr std::array<int, 4> kBlocksPerFrame{1, 2, 3, 6};

enum MixDefinition : int { kNoMixData, kPremixOnly, kReservedMixData, kVariableMixData };

// The map derived from acmod and lfeon is stored first, because the optional read targets the same
// field and the default has to stand when no map is sent. For acmod 7 with LFE it is 0xF800 | 1 =
// 0xF801.
void read_channel_map(bs_cursor& cursor, bsi_info& bsi)
{
    bsi.chanmap = zep_omc_int_bsid_acmod2chanmap_tbl[bsi.acmod] | (bsi.lfeon ? kChanmapLfe : 0);
    bsi.chanmape = cursor.read_optional(16, bsi.chanmap);
}

// No flag announces the centre and surround levels. The acmod alone decides, so a wrong test would
// shift the fields behind them. Mode 4 (2/1), for instance, has dmixmod and surround levels but no
// centre levels.
void read_downmix_levels(bs_cursor& cursor, bsi_info& bsi)
{
    if (bsi.acmod > kAcmod2_0) {
        bsi.dmixmod = cursor.read(2);
        bsi.dmixmod_valid = bsi.mix_levels_valid = true;
    }
    if (has_three_front_channels(bsi.acmod)) {
        bsi.ltrtcmixlev = cursor.read(3);
        bsi.lorocmixlev = cursor.read(3);
        bsi.cmixlev = zep_omc_int_gbl_lxrx2cmix_tab[bsi.lorocmixlev];
    }
    if (has_surround_channels(bsi.acmod)) {
        // Codes below 3 come back as 3, so a sent 1 is stored as 3 and gives surmixlev 0.
        bsi.ltrtsurmixlev = read_surround_mix_level(cursor);
        bsi.lorosurmixlev = read_surround_mix_level(cursor);
        bsi.surmixlev = zep_omc_int_gbl_lxrx2surmix_tab[bsi.lorosurmixlev];
    }
    if (bsi.lfeon) bsi.lfemixlevcode = cursor.read_optional(5, bsi.lfemixlevcod);
}

void read_premix_compression(bs_cursor& cursor, bsi_info& bsi)
{
    bsi.premixcmpsel = cursor.read(1);
    bsi.drcsrc = cursor.read(1);
    bsi.premixcmpscl = cursor.read(3);
    bsi.premix_valid = true;
}

void read_external_channel_scales(bs_cursor& cursor, bsi_info& bsi)
{
    bsi.extpgmlscle = cursor.read_optional(4, bsi.extpgmlscl);
    bsi.extpgmcscle = cursor.read_optional(4, bsi.extpgmcscl);
    bsi.extpgmrscle = cursor.read_optional(4, bsi.extpgmrscl);
    bsi.extpgmlsscle = cursor.read_optional(4, bsi.extpgmlsscl);
    bsi.extpgmrsscle = cursor.read_optional(4, bsi.extpgmrsscl);
    bsi.extpgmlfescle = cursor.read_optional(4, bsi.extpgmlfescl);
    bsi.dmixscle = cursor.read_optional(4, bsi.dmixscl);
    // One flag covers both auxiliary scales; when it is 0, not even their own flags are in the
    // stream.
    bsi.addche = cursor.flag();
    if (!bsi.addche) return;
    bsi.extpgmaux1scle = cursor.read_optional(4, bsi.extpgmaux1scl);
    bsi.extpgmaux2scle = cursor.read_optional(4, bsi.extpgmaux2scl);
}

// The groups nest: a second value can follow only a first, and a third only a second.
void read_speech_enhancement(bs_cursor& cursor, bsi_info& bsi)
{
    bsi.mixdata3e = cursor.read_optional(5, bsi.spchdat);
    if (!bsi.mixdata3e) return;
    bsi.addspchdate = cursor.read_optional(5, bsi.spchdat1);
    if (!bsi.addspchdate) return;
    bsi.spchan1att = cursor.read(2);
    bsi.addspchdat1e = cursor.read_optional(5, bsi.spchdat2);
    if (bsi.addspchdat1e) bsi.spchan2att = cursor.read(3);
}

// The declared length decides where the cursor ends, whatever the elements take.
int read_variable_mix_data(bs_cursor& cursor, bsi_info& bsi)
{
    bsi.mixdeflen = cursor.read(5);
    // Two cursors walk the same bits. The copy parses the elements, while the original stores the
    // raw bytes and so lands on the declared end, where the header resumes even after an overrun.
    bs_cursor elements = cursor;
    // The length code runs from 0 to 31, so mixdata needs room for 2 to 33 bytes.
    for (int i = 0; i < bsi.mixdeflen + 2; ++i) {
        bsi.mixdata[i] = static_cast<uint8_t>(cursor.read(8));
    }
    bsi.mixdata2e = elements.flag();
    if (bsi.mixdata2e) {
        read_premix_compression(elements, bsi);
        read_external_channel_scales(elements, bsi);
    }
    // At least one flag is still due, so a payload used up exactly is already an overrun here,
    // though not below. With mixdeflen 0 there are 16 bits: mixdata2e, five premix bits and eight
    // flags take 14, and a single 4-bit scale makes that 18.
    if (elements.position >= cursor.position) return kWarnMixDataOverrun;
    read_speech_enhancement(elements, bsi);
    return elements.position > cursor.position ? kWarnMixDataOverrun : kOk;
}

int read_mix_data(bs_cursor& cursor, bsi_info& bsi)
{
    bsi.mixdef = cursor.read(2);
    if (bsi.mixdef == kPremixOnly) read_premix_compression(cursor, bsi);
    // The 12 bits are passed over to keep the following fields aligned.
    if (bsi.mixdef == kReservedMixData) zep_omc_int_bsod_skip(cursor, 12);
    return bsi.mixdef == kVariableMixData ? read_variable_mix_data(cursor, bsi) : kOk;
}

void read_pan_info(bs_cursor& cursor, bsi_info& bsi)
{
    for (int program = 0; program < bsi.nprogs; ++program) {
        // Tells a flag that was sent as 0 from one that was not in the stream.
        bsi.paninfoe_read[program] = true;
        bsi.paninfoe[program] = cursor.read_optional(8, bsi.panmean[program]);
        if (bsi.paninfoe[program]) bsi.paninfo[program] = cursor.read(6);
    }
}

void read_mix_configuration(bs_cursor& cursor, bsi_info& bsi)
{
    bsi.frmmixcfginfoe = cursor.flag();
    if (!bsi.frmmixcfginfoe) return;
    // With one block the frame's flag already covers the value, so no block flag precedes it.
    if (bsi.numblks == 1) {
        bsi.blkmixcfginfo[0] = cursor.read(5);
        bsi.blkmixcfginfo_valid[0] = true;
        return;
    }
    for (int block = 0; block < bsi.numblks; ++block) {
        // This field ends up with the last block's flag; the array below keeps them by block.
        bsi.blkmixcfginfoe = cursor.read_optional(5, bsi.blkmixcfginfo[block]);
        bsi.blkmixcfginfo_valid[block] = bsi.blkmixcfginfoe;
    }
}

int read_mixing_metadata(bs_cursor& cursor, bsi_info& bsi)
{
    bsi.mixmdate = cursor.flag();
    if (!bsi.mixmdate) return kOk;
    read_downmix_levels(cursor, bsi);
    if (bsi.strmtyp != kIndependentStream) return kOk;
    for (int program = 0; program < bsi.nprogs; ++program) {
        bsi.pgmscle[program] = cursor.read_optional(6, bsi.pgmscl[program]);
    }
    bsi.extpgmscle = cursor.read_optional(6, bsi.extpgmscl);
    // The warning is held back, since the pan information and block configuration still have to be
    // read.
    const int warning = read_mix_data(cursor, bsi);
    if (bsi.acmod < kAcmod2_0) read_pan_info(cursor, bsi);
    read_mix_configuration(cursor, bsi);
    return warning;
}

void read_informational_fields(bs_cursor& cursor, bsi_info& bsi)
{
    bsi.bsmod = cursor.read(3);
    // Needs bsmod from the line above: service 7 is karaoke with acmod 2 but not with acmod 1.
    derive_karaoke(bsi);
    bsi.copyrightb = cursor.flag();
    bsi.origbs = cursor.flag();
    if (bsi.acmod == kAcmod2_0) {
        bsi.dsurmod = cursor.read(2);
        bsi.dheadphonmod = cursor.read(2);
        bsi.dsurmod_valid = bsi.dheadphonmod_valid = true;
    }
    if (bsi.acmod >= kAcmod2_2) {
        bsi.dsurexmod = cursor.read(2);
        bsi.dsurexmod_valid = true;
    }
    for (int program = 0; program < bsi.nprogs; ++program) {
        bsi.adconvtyp_valid[program] = read_production_info(cursor, program, bsi);
        if (bsi.adconvtyp_valid[program]) bsi.adconvtyp[program] = cursor.read(1);
    }
    // Read without a test, because fscod 3 has already been rejected.
    bsi.sourcefscod = cursor.read(1);
}

void read_informational_metadata(bs_cursor& cursor, bsi_info& bsi)
{
    // Taken before the flag, so that the span is recorded, one bit long, even when no fields
    // follow.
    const int first = cursor.position;
    bsi.infomdate = cursor.flag();
    if (bsi.infomdate) read_informational_fields(cursor, bsi);
    close_span(first, cursor, bsi);
}

// How frames of fewer than six blocks line up with AC-3 frames.
void read_conversion_sync(bs_cursor& cursor, bsi_info& bsi)
{
    const bool is_whole_set = bsi.numblks == kMaxBlocks;
    if (bsi.strmtyp == kConvertedAc3Stream) {
        // Six blocks imply blkid, and the short circuit then reads no bit for it.
        bsi.blkid = is_whole_set || cursor.flag();
        if (bsi.blkid) bsi.frmsizecod = cursor.read(6);
    } else if (bsi.strmtyp == kIndependentStream && !is_whole_set) {
        bsi.convsync = cursor.flag();
    }
}

}  // namespace

// Reads the fields in bit order and stops at the first error. A mixing data overrun does not stop
// it and is returned at the end.
int zep_omc_int_bsid_unpzep(bs_cursor& cursor, bsi_info& bsi)
{
    // Both ends are inclusive: 16 + 2 + 3 + 11 bits from position 0 give {0, 31}.
    bsi.spans[0] = {cursor.position, cursor.position + kStreamHeaderBits - 1};
    bsi.span_count = 1;
    bsi.syncword = cursor.read(16);
    if (bsi.syncword != kSyncWord) return kErrSyncWord;
    bsi.strmtyp = cursor.read(2);
    bsi.substreamid = cursor.read(3);
    // The stream holds the word count less one, so eleven bits cover 1 to 2048.
    bsi.frame_size = cursor.read(11) + 1;
    bsi.fscod = cursor.read(2);
    // Has to come before the next read: with fscod 3 those two bits are fscod2, not numblkscod.
    if (bsi.fscod >= kSampleRateCodes) return kErrReducedSampleRate;
    bsi.numblkscod = cursor.read(2);
    bsi.numblks = kBlocksPerFrame[bsi.numblkscod];
    bsi.acmod = cursor.read(3);
    bsi.lfeon = cursor.flag();
    derive_channel_counts(bsi);
    bsi.bsid = cursor.read(5);
    if (!bsi.is_eac3()) return kErrBsid;
    for (int program = 0; program < bsi.nprogs; ++program) {
        read_program_words(cursor, bsi.program[program]);
    }
    if (bsi.strmtyp == kDependentStream) read_channel_map(cursor, bsi);
    const int warning = read_mixing_metadata(cursor, bsi);
    read_informational_metadata(cursor, bsi);
    read_conversion_sync(cursor, bsi);
    read_additional_bsi(cursor, bsi);
    return warning;
}

}  // namespace omc
