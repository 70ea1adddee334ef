#include "decoder/core/frame/bsi.h"

#include "decoder/core/frame/bsi_fields.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

// Bit positions from the start of the sync word.
constexpr int kFrmsizPosition = 21;
constexpr int kAc3FscodPosition = 32;
constexpr int kBsidPosition = 40;

}  // namespace

void zep_omc_int_bsid_frminit(bsi_info& bsi)
{
    const FrameFormat format = bsi;
    bsi = bsi_info{format};
}

int zep_omc_int_bsid_getbsid(bs_cursor cursor, int& bsid)
{
    zep_omc_int_bsod_skip(cursor, kBsidPosition);
    bsid = cursor.read(5);
    return is_ac3_bsid(bsid) || is_eac3_bsid(bsid) ? kOk : kErrBsid;
}

int zep_omc_int_bsid_getfrmsize(bs_cursor cursor, bsi_info& bsi, int& frame_words)
{
    frame_words = 0;
    if (const int error = zep_omc_int_bsid_getbsid(cursor, bsi.bsid)) return error;
    if (bsi.is_eac3()) {
        zep_omc_int_bsod_skip(cursor, kFrmsizPosition);
        bsi.frame_size = cursor.read(11) + 1;
    } else {
        zep_omc_int_bsod_skip(cursor, kAc3FscodPosition);
        if (const int error = read_ac3_size_codes(cursor, bsi)) return error;
    }
    frame_words = bsi.frame_words();
    return kOk;
}

int zep_omc_int_bsid_unp(bs_cursor& cursor, bsi_info& bsi)
{
    zep_omc_int_bsid_frminit(bsi);
    int bsid = 0;
    if (const int error = zep_omc_int_bsid_getbsid(cursor, bsid)) return error;
    const int result = is_eac3_bsid(bsid) ? zep_omc_int_bsid_unpzep(cursor, bsi)
                                          : zep_omc_int_bsid_unpze(cursor, bsi);
    return !is_error(result) && cursor.overrun() ? kErrHeaderOverrun : result;
}

}  // namespace omc
