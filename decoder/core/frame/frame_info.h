// The frame-information interface: open a received frame, check it once, and read its parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder/core/frame/bit_cursor.h"
#include "decoder/core/frame/bsi.h"

namespace omc {

// Results of this interface.
inline constexpr int kFmiWarning = -1;  // the mixing data overran their length; the frame is usable
inline constexpr int kFmiOk = 0;
inline constexpr int kFmiIncomplete = 1;  // ask again when the rest of the frame has arrived
inline constexpr int kFmiUnsupportedBsid = 2;
inline constexpr int kFmiBadHeader = 3;
inline constexpr int kFmiNotPresent = 4;
inline constexpr int kFmiUnknownParameter = 5;
inline constexpr int kFmiCrcFailure = 6;

enum CheckStatus : int {
    kFrameUnchecked = -1,
    kCrcGood = 0,
    kCrc1Failed = 1,  // or the one CRC of an E-AC-3 frame
    kCrc2Failed = 2,  // the first two blocks of the AC-3 frame are intact
};

// The received part of a frame, which stays the caller's and must outlive its fmi_frame.
struct fmi_frame_data {
    const uint16_t* words = nullptr;
    int valid_bytes = 0;
};

struct fmi_frame {
    const uint16_t* frame = nullptr;
    CheckStatus status = kFrameUnchecked;
    int header_result = kFmiOk;  // kFmiUnsupportedBsid and kFmiBadHeader stay until the next open
    bsi_info bsi;
    bs_cursor cursor;  // after the check: behind the header, and bounded by the frame

    // The whole frame, once it has been checked.
    std::span<const uint16_t> words() const { return {frame, static_cast<size_t>(cursor.size)}; }
};

// Every value is a 16-bit word; the comments list them in order.
enum FrameParameter : int {
    // See FormatValue.
    kParamFormat = 0,
    // See MixingValue.
    kParamMixing = 1,
    // bsmod, copyrightb, origbs, dsurmod, dsurexmod, dheadphonmod, both langcod; audprodie,
    // roomtyp, mixlevel and adconvtyp of each program; sourcefscod.
    kParamInformation = 2,
    // dialnorm of each program.
    kParamDialnorm = 3,
    // compre and compr (in the upper byte) of each program.
    kParamCompression = 4,
    // chanmap of a dependent substream.
    kParamChannelMap = 5,
    kParamConvsync = 6,
    // blkid, frmsizecod.
    kParamBlockId = 7,
    // 2 with timecod2 and else 1, hours, minutes, seconds, frames, 64ths of a frame.
    kParamTimeCode = 8,
    // The byte count; the bytes follow from the second word on.
    kParamAdditionalBsi = 9,
    // The bit count; the bits follow from the second word on, left-aligned.
    kParamAuxData = 10,
    kParamEncinfo = 11,
    // cmixlev, surmixlev, dsurmod, acmod, sample rate in Hz, lfeon.
    kParamDownmix = 12,
};

enum FormatValue : int {
    kFormatBsid,
    kFormatSampleRate,
    kFormatStrmtyp,
    kFormatSubstreamid,
    kFormatNumblks,
    kFormatAcmod,
    kFormatLfeon,
    kFormatFrameWords,
    kFormatFscod,
    kFormatFscod2,
    kFormatNumblkscod,
    kFormatChanmap,
    kFormatDialnorm,
    kFormatDialnorm2,
    kFormatBsmod,
    kFormatValueCount
};

enum MixingValue : int {
    kMixingDmixmod,
    kMixingCmixlev,
    kMixingSurmixlev,
    kMixingLtrtcmixlev,
    kMixingLtrtsurmixlev,
    kMixingLorocmixlev,
    kMixingLorosurmixlev,
    kMixingPgmscl,
    kMixingPgmscl2,
    kMixingExtpgmscl,
    kMixingPaninfo,
    kMixingPaninfo2,
    kMixingPanmean,
    kMixingPanmean2,
    kMixingLfemixlevcod,
    kMixingPremixcmpsel,
    kMixingDrcsrc,
    kMixingPremixcmpscl,
    // From here on kAbsentScale when not sent.
    kMixingExtpgmlscl,
    kMixingExtpgmcscl,
    kMixingExtpgmrscl,
    kMixingExtpgmlsscl,
    kMixingExtpgmrsscl,
    kMixingExtpgmlfescl,
    kMixingDmixscl,
    kMixingExtpgmaux1scl,
    kMixingExtpgmaux2scl,
    kMixingValueCount
};

inline constexpr int kAbsentScale = 0xFFFF;

constexpr size_t zep_omc_int_zepi_fmi_query()
{
    return sizeof(fmi_frame);
}

// Binds the frame and sizes it from its first six bytes: kFmiOk, kFmiUnsupportedBsid or
// kFmiBadHeader.
int zep_omc_int_zepi_fmi_openframe(fmi_frame& frame, const fmi_frame_data& data, int& frame_words);

// Checks the CRCs and unpacks the header; a later call only repeats the outcome. A CRC failure
// shows in `status` alone, which is kFrameUnchecked with every result above kFmiOk.
int zep_omc_int_zepi_fmi_checkframe(fmi_frame& frame, const fmi_frame_data& data,
                                    CheckStatus& status);

// Checks the frame and reads a parameter. `values` are filled also with kFmiCrcFailure, which says
// that they come from a damaged section.
int zep_omc_int_zepi_fmi_getframeparam(fmi_frame& frame, const fmi_frame_data& data, int id,
                                       std::span<uint16_t> values, CheckStatus& status);

void zep_omc_int_zepi_fmi_closeframe(fmi_frame& frame);

// Reads a parameter of an unpacked header, as far as `values` has room.
int zep_omc_int_getparamval(const fmi_frame_data& data, const bsi_info& bsi, int id,
                            std::span<uint16_t> values);

}  // namespace omc
