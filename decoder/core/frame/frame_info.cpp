/*
 * Opens a received frame from its first bytes, checks its CRCs, unpacks its header and hands out
 * parameters. The fmi_frame carries the state between calls: opening binds the words, resets the
 * status and sizes the frame, and the first check of a complete frame sets the status and fills
 * the header fields. A parameter request runs the check itself, so only the open has to come
 * first. While words are missing the status stays unchecked, and the check can be repeated with
 * more data.
 */
#include "decoder/core/frame/frame_info.h"

#include "decoder/core/frame/crc.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

// The bsid ends in the sixth byte.
constexpr int kSizingBytes = 6;

// The unsupported bsid is picked out first to keep a result of its own; other errors fold into
// kFmiBadHeader.
int interface_result(int header_result)
{
    if (header_result == kErrBsid) return kFmiUnsupportedBsid;
    if (is_error(header_result)) return kFmiBadHeader;
    return header_result == kOk ? kFmiOk : kFmiWarning;
}

CheckStatus check_crc(std::span<const uint16_t> words, const bsi_info& bsi)
{
    if (bsi.is_eac3())
        return zep_omc_int_crc_calcfwd(words.subspan(1)) == 0 ? kCrcGood : kCrc1Failed;
    const int result = zep_omc_int_crc_chkzefrm(words);
    if (result == kOk) return kCrcGood;
    return result == kErrCrc1 ? kCrc1Failed : kCrc2Failed;
}

int check_first_time(fmi_frame& frame, const fmi_frame_data& data)
{
    const int size = frame.bsi.frame_words();
    if (frame.frame == nullptr || data.valid_bytes < 2 * size) return kFmiIncomplete;
    // Rebinds the cursor from the received bytes to the exact frame size. This must precede the
    // CRC check, because words() takes its length from the cursor.
    zep_omc_int_bsod_init({frame.frame, static_cast<size_t>(size)}, 0, frame.cursor);
    frame.status = check_crc(frame.words(), frame.bsi);
    frame.header_result = interface_result(zep_omc_int_bsid_unp(frame.cursor, frame.bsi));
    return frame.header_result;
}

}  // namespace

int zep_omc_int_zepi_fmi_openframe(fmi_frame& frame, const fmi_frame_data& data, int& frame_words)
{
    frame_words = 0;
    frame.frame = data.words;
    frame.status = kFrameUnchecked;
    frame.header_result = kFmiBadHeader;
    frame.cursor = {};
    // The preset kFmiBadHeader stays, so later checks are refused until the next open.
    if (data.valid_bytes < kSizingBytes) return frame.header_result;
    // An odd last byte is dropped: 7 bytes give 3 words.
    zep_omc_int_bsod_init({data.words, static_cast<size_t>(data.valid_bytes / 2)}, 0, frame.cursor);
    frame.header_result =
        interface_result(zep_omc_int_bsid_getfrmsize(frame.cursor, frame.bsi, frame_words));
    return frame.header_result;
}

int zep_omc_int_zepi_fmi_checkframe(fmi_frame& frame, const fmi_frame_data& data,
                                    CheckStatus& status)
{
    status = kFrameUnchecked;
    if (is_error(frame.header_result)) return frame.header_result;
    const int result = frame.status == kFrameUnchecked ? check_first_time(frame, data) : kFmiOk;
    if (!is_error(result)) status = frame.status;
    return result;
}

int zep_omc_int_zepi_fmi_getframeparam(fmi_frame& frame, const fmi_frame_data& data, int id,
                                       std::span<uint16_t> values, CheckStatus& status)
{
    const int checked = zep_omc_int_zepi_fmi_checkframe(frame, data, status);
    if (is_error(checked)) return checked;
    // An absent or unknown parameter takes precedence over a CRC failure.
    if (const int error = zep_omc_int_getparamval(data, frame.bsi, id, values)) return error;
    // Only AC-3 has a second section, and of all parameters only the auxiliary data lie in it.
    const bool is_damaged = status == kCrc1Failed || (status == kCrc2Failed && id == kParamAuxData);
    return is_damaged ? kFmiCrcFailure : checked;
}

void zep_omc_int_zepi_fmi_closeframe(fmi_frame& frame)
{
    // With the null pointer a later check gives kFmiIncomplete, unless the header result is an
    // error.
    frame.frame = nullptr;
    frame.status = kFrameUnchecked;
    frame.cursor = {};
}

}  // namespace omc
