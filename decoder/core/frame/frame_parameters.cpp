// The parameters of the frame-information interface.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "decoder/core/frame/aux_data.h"
#include "decoder/core/frame/frame_info.h"

namespace omc {
namespace {

using Values = std::span<uint16_t>;

// Copies as many values as fit and leaves the rest of a longer span untouched. Truncation is not
// reported: the result is kFmiOk in any case, so callers can return it directly. Values are cut to
// 16 unsigned bits, which still hold 48000 Hz.
int deliver(std::initializer_list<int> list, Values values)
{
    const size_t count = std::min(list.size(), values.size());
    std::transform(list.begin(), list.begin() + count, values.begin(),
                   [](int value) { return static_cast<uint16_t>(value); });
    return kFmiOk;
}

// What follows a leading count.
Values payload(Values values)
{
    // An empty span stays empty, since taking a subspan from 1 would lie outside it.
    return values.subspan(values.empty() ? 0 : 1);
}

// The scale codes have four bits, so 0xFFFF cannot be mistaken for one of them.
int scale(bool is_present, int code)
{
    return is_present ? code : kAbsentScale;
}

// The unpack leaves the value for "not sent" in the fields that need no test here.
int get_mixing(const bsi_info& bsi, Values values)
{
    // clang-format off
    return deliver({bsi.dmixmod, bsi.cmixlev, bsi.surmixlev,
                    bsi.ltrtcmixlev, bsi.ltrtsurmixlev, bsi.lorocmixlev, bsi.lorosurmixlev,
                    bsi.pgmscl[0], bsi.pgmscl[1], bsi.extpgmscl,
                    bsi.paninfo[0], bsi.paninfo[1], bsi.panmean[0], bsi.panmean[1],
                    bsi.lfemixlevcod, bsi.premixcmpsel, bsi.drcsrc, bsi.premixcmpscl,
                    scale(bsi.extpgmlscle, bsi.extpgmlscl),
                    scale(bsi.extpgmcscle, bsi.extpgmcscl),
                    scale(bsi.extpgmrscle, bsi.extpgmrscl),
                    scale(bsi.extpgmlsscle, bsi.extpgmlsscl),
                    scale(bsi.extpgmrsscle, bsi.extpgmrsscl),
                    scale(bsi.extpgmlfescle, bsi.extpgmlfescl),
                    scale(bsi.dmixscle, bsi.dmixscl),
                    scale(bsi.extpgmaux1scle, bsi.extpgmaux1scl),
                    scale(bsi.extpgmaux2scle, bsi.extpgmaux2scl)},
                   values);
    // clang-format on
}

// The order has to match FormatValue, whose enumerators are the word positions.
int get_format(const bsi_info& bsi, Values values)
{
    return deliver({bsi.bsid, bsi.sample_rate(), bsi.strmtyp, bsi.substreamid, bsi.numblks,
                    bsi.acmod, bsi.lfeon, bsi.frame_words(), bsi.fscod, bsi.fscod2, bsi.numblkscod,
                    bsi.chanmap, bsi.program[0].dialnorm, bsi.program[1].dialnorm, bsi.bsmod},
                   values);
}

// Eight common words come first, then four for each program, so the second program starts at word
// 12 and sourcefscod is word 16. Inserting a value would move those behind it for callers.
int get_information(const bsi_info& bsi, Values values)
{
    return deliver({bsi.bsmod, bsi.copyrightb, bsi.origbs, bsi.dsurmod, bsi.dsurexmod,
                    bsi.dheadphonmod, bsi.langcod[0], bsi.langcod[1], bsi.audprodie[0],
                    bsi.roomtyp[0], bsi.mixlevel[0], bsi.adconvtyp[0], bsi.audprodie[1],
                    bsi.roomtyp[1], bsi.mixlevel[1], bsi.adconvtyp[1], bsi.sourcefscod},
                   values);
}

// The seconds are split: timecod1 counts them in eights and timecod2 adds the remaining 0 to 7.
// With timecod1 0x42C and timecod2 0x2B20 the result is 2 hours, 5 minutes, 8 * 4 + 5 = 37
// seconds, 12 frames and 32/64 of a frame.
int get_time_code(const bsi_info& bsi, Values values)
{
    const int kind = bsi.timecod2e ? 2 : int{bsi.timecod1e};
    const int hours = bsi.timecod1 >> 9;
    const int minutes = bsi.timecod1 >> 3 & 0x3F;
    const int seconds = 8 * (bsi.timecod1 & 7) + (bsi.timecod2 >> 11);
    const int frames = bsi.timecod2 >> 6 & 0x1F;
    const int fractions = bsi.timecod2 & 0x3F;
    // The values are written even when neither half was sent; the leading 0 and kFmiNotPresent
    // then mark them as absent.
    deliver({kind, hours, minutes, seconds, frames, fractions}, values);
    return kind != 0 ? kFmiOk : kFmiNotPresent;
}

int get_additional_bsi(const bsi_info& bsi, Values values)
{
    if (!bsi.addbsie) return kFmiNotPresent;
    // addbsil is the byte count less one. The copy is limited to the bytes behind the first word:
    // a span of three words takes at most four.
    const size_t count = std::min<size_t>(bsi.addbsil + 1, payload(values).size_bytes());
    // Bytes are copied in stream order, not as word values, so the byte order of the machine does
    // not matter to a caller that reads them as bytes.
    if (count > 0) std::memcpy(payload(values).data(), bsi.addbsi.data(), count);
    // Gives the full count even if fewer bytes fitted, which lets the caller notice the
    // truncation.
    return deliver({bsi.addbsil + 1}, values);
}

// Empty while a part of it is missing.
std::span<const uint16_t> whole_frame(const fmi_frame_data& data, const bsi_info& bsi)
{
    // Frame sizes are in words and valid_bytes in bytes, hence the factor 2.
    const int size = bsi.frame_words();
    return {data.words, static_cast<size_t>(data.valid_bytes < 2 * size ? 0 : size)};
}

int get_aux_data(std::span<const uint16_t> frame, Values values)
{
    if (frame.empty()) return kFmiIncomplete;
    axdd_state aux;
    zep_omc_int_axdd_unp(frame, aux);
    // The length goes out before the presence test, so the first word is written with
    // kFmiNotPresent too.
    deliver({aux.auxdatal}, values);
    if (!aux.auxdatae) return kFmiNotPresent;
    bs_writer writer;
    zep_omc_int_bsoe_init(payload(values), 0, writer);
    zep_omc_int_bso_copy(aux.auxdatal, aux.data, writer);
    // Pads the last word with zeros: 20 bits need 12 more, and 32 bits need none.
    writer.write(0, -aux.auxdatal & (kWordBits - 1));
    return kFmiOk;
}

// An AC-3 frame has this bit in its header, so the unpacked fields are enough. In E-AC-3 it lies
// near the end of the frame, which is why only that path needs all the words.
int get_encinfo(std::span<const uint16_t> frame, const bsi_info& bsi, Values values)
{
    if (!bsi.is_eac3()) return bsi.xbsi2e ? deliver({bsi.encinfo}, values) : kFmiNotPresent;
    if (frame.empty()) return kFmiIncomplete;
    bs_cursor cursor = cursor_at_auxdatae(frame);
    // Steps over auxdatae itself; the bit behind it is the one wanted.
    zep_omc_int_bsod_skip(cursor, 1);
    return deliver({cursor.read(1)}, values);
}

}  // namespace

// Works from the unpacked header, and goes back to the frame's words only for the auxiliary data
// and the E-AC-3 encinfo. The header must therefore have been unpacked before, as getframeparam
// ensures through its check.
int zep_omc_int_getparamval(const fmi_frame_data& data, const bsi_info& bsi, int id, Values values)
{
    const auto& [first, second] = bsi.program;
    switch (id) {
        case kParamFormat: return get_format(bsi, values);
        case kParamMixing: return get_mixing(bsi, values);
        case kParamInformation: return get_information(bsi, values);
        case kParamDialnorm: return deliver({first.dialnorm, second.dialnorm}, values);
        case kParamCompression:
            return deliver({first.compre, first.compr, second.compre, second.compr}, values);
        case kParamChannelMap:
            // The map is written for other stream types as well, but the result then says that it
            // is not present.
            deliver({bsi.chanmap}, values);
            return bsi.strmtyp == kDependentStream ? kFmiOk : kFmiNotPresent;
        case kParamConvsync: return deliver({bsi.convsync}, values);
        case kParamBlockId: return deliver({bsi.blkid, bsi.frmsizecod}, values);
        case kParamTimeCode: return get_time_code(bsi, values);
        case kParamAdditionalBsi: return get_additional_bsi(bsi, values);
        case kParamAuxData: return get_aux_data(whole_frame(data, bsi), values);
        case kParamEncinfo: return get_encinfo(whole_frame(data, bsi), bsi, values);
        case kParamDownmix:
            return deliver(
                {bsi.cmixlev, bsi.surmixlev, bsi.dsurmod, bsi.acmod, bsi.sample_rate(), bsi.lfeon},
                values);
        default: return kFmiUnknownParameter;
    }
}

}  // namespace omc
