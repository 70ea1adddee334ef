// The AC-3 header (A/52 clauses 5.3.1 and 5.3.2, and Annex D).
#include "decoder/core/frame/bsi.h"
#include "decoder/core/frame/bsi_fields.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

constexpr int kSyncinfoBits = 40;
constexpr int kSixBlocksCode = 3;

void read_channel_layout(bs_cursor& cursor, bsi_info& bsi)
{
    bsi.acmod = cursor.read(3);
    if (has_three_front_channels(bsi.acmod)) bsi.cmixlev = cursor.read(2);
    if (has_surround_channels(bsi.acmod)) bsi.surmixlev = cursor.read(2);
    if (bsi.acmod == kAcmod2_0) {
        bsi.dsurmod = cursor.read(2);
        bsi.dsurmod_valid = true;
    }
    bsi.lfeon = cursor.flag();
    derive_channel_counts(bsi);
}

void read_program(bs_cursor& cursor, int program, bsi_info& bsi)
{
    read_program_words(cursor, bsi.program[program]);
    const int first = cursor.position;
    bsi.langcode[program] = cursor.read_optional(8, bsi.langcod[program]);
    read_production_info(cursor, program, bsi);
    close_span(first, cursor, bsi);
}

void read_copyright(bs_cursor& cursor, bsi_info& bsi)
{
    const int first = cursor.position;
    bsi.copyrightb = cursor.flag();
    bsi.origbs = cursor.flag();
    close_span(first, cursor, bsi);
}

void read_time_codes(bs_cursor& cursor, bsi_info& bsi)
{
    const int first = cursor.position;
    bsi.timecod1e = cursor.read_optional(14, bsi.timecod1);
    bsi.timecod2e = cursor.read_optional(14, bsi.timecod2);
    close_span(first, cursor, bsi);
}

// The extended fields are always all there, but each has a meaning only for some modes.
void read_extended_downmix_info(bs_cursor& cursor, bsi_info& bsi)
{
    if (bsi.acmod < kAcmod3_0) return zep_omc_int_bsod_skip(cursor, 14);
    bsi.dmixmod = cursor.read(2);
    bsi.ltrtcmixlev = cursor.read(3);
    bsi.ltrtsurmixlev = read_surround_mix_level(cursor);
    bsi.lorocmixlev = cursor.read(3);
    bsi.lorosurmixlev = read_surround_mix_level(cursor);
    bsi.dmixmod_valid = bsi.mix_levels_valid = true;
}

void read_extended_production_info(bs_cursor& cursor, bsi_info& bsi)
{
    const int dsurexmod = cursor.read(2);
    const int dheadphonmod = cursor.read(2);
    bsi.dsurexmod_valid = bsi.acmod >= kAcmod2_2;
    if (bsi.dsurexmod_valid) bsi.dsurexmod = dsurexmod;
    bsi.dheadphonmod_valid = bsi.acmod == kAcmod2_0;
    if (bsi.dheadphonmod_valid) bsi.dheadphonmod = dheadphonmod;
    bsi.adconvtyp[0] = cursor.read(1);
    bsi.adconvtyp_valid[0] = true;
    bsi.xbsi2 = cursor.read(8);
    bsi.encinfo = cursor.read(1);
}

void read_extended_bsi(bs_cursor& cursor, bsi_info& bsi)
{
    bsi.xbsi1e = cursor.flag();
    if (bsi.xbsi1e) read_extended_downmix_info(cursor, bsi);
    bsi.xbsi2e = cursor.flag();
    if (bsi.xbsi2e) read_extended_production_info(cursor, bsi);
}

}  // namespace

int zep_omc_int_bsid_unpze(bs_cursor& cursor, bsi_info& bsi)
{
    bsi.spans[0] = {cursor.position, cursor.position + kSyncinfoBits - 1};
    bsi.span_count = 1;
    bsi.syncword = cursor.read(16);
    if (bsi.syncword != kSyncWord) return kErrSyncWord;
    bsi.crc1 = cursor.read(16);
    if (const int error = read_ac3_size_codes(cursor, bsi)) return error;
    bsi.bsid = cursor.read(5);
    if (!is_ac3_bsid(bsi.bsid)) return kErrBsid;
    bsi.bsmod = cursor.read(3);
    read_channel_layout(cursor, bsi);
    derive_karaoke(bsi);
    for (int program = 0; program < bsi.nprogs; ++program) read_program(cursor, program, bsi);
    read_copyright(cursor, bsi);
    if (bsi.bsid == kAlternateBsid) {
        read_extended_bsi(cursor, bsi);
    } else {
        read_time_codes(cursor, bsi);
    }
    read_additional_bsi(cursor, bsi);
    bsi.numblks = kMaxBlocks;
    bsi.numblkscod = kSixBlocksCode;
    return kOk;
}

}  // namespace omc
