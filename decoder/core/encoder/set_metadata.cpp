#include "decoder/core/encoder/set_metadata.h"

#include <algorithm>
#include <tuple>

#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

// 640 kbit/s.
constexpr int kLargestFrameSizeCode = 36;
constexpr int kNotIndicated = 0;

constexpr auto kMixLevels = std::to_array({&bsi_info::ltrtcmixlev, &bsi_info::ltrtsurmixlev,
                                           &bsi_info::lorocmixlev, &bsi_info::lorosurmixlev});

// What all frames of a set must have in common.
template <class Bsi>
auto stream_format(Bsi& bsi)
{
    return std::tie(bsi.strmtyp, bsi.substreamid, bsi.fscod, bsi.numblks, bsi.acmod, bsi.lfeon,
                    bsi.nfchans, bsi.nchans, bsi.nprogs);
}

void take_information(const bsi_info& frame, bsi_info& header)
{
    header.infomdate = frame.infomdate;
    header.bsmod = frame.bsmod;
    header.copyrightb = frame.copyrightb;
    header.origbs = frame.origbs;
    header.audprodie = frame.audprodie;
    header.mixlevel = frame.mixlevel;
    header.roomtyp = frame.roomtyp;
    header.dsurmod = frame.dsurmod;
    header.dheadphonmod = frame.acmod == kAcmod2_0 ? frame.dheadphonmod : kAbsent;
    header.dsurexmod = frame.acmod >= kAcmod2_2 ? frame.dsurexmod : kAbsent;
    header.adconvtyp[0] = frame.adconvtyp[0];
}

// The header of a set that has only this frame. What the frame did not send has its default.
bsi_info header_of(const bsi_info& frame, std::span<const fed_blk> blocks)
{
    bsi_info header;
    header.syncword = kSyncWord;
    header.frmsizecod = kLargestFrameSizeCode;
    header.bsid = kAlternateBsid;
    stream_format(header) = stream_format(frame);
    for (int program = 0; program < frame.nprogs; ++program) {
        ProgramWords& words = header.program[program] = frame.program[program];
        if (!words.compre) words.compr = zep_omc_int_resolvecompr(blocks, program);
        words.compre = true;
    }
    header.dmixmod = frame.acmod >= kAcmod3_0 ? frame.dmixmod : kAbsent;
    MixLevels ltrt;
    MixLevels loro;
    zep_omc_int_fmtmixmeta(frame, ltrt, loro);
    header.ltrtcmixlev = ltrt.centre;
    header.ltrtsurmixlev = ltrt.surround;
    header.lorocmixlev = loro.centre;
    header.lorosurmixlev = loro.surround;
    take_information(frame, header);
    return header;
}

void keep_if_agreed(int& merged, int other)
{
    if (merged != other) merged = kNotIndicated;
}

int merge_information(const bsi_info& other, bsi_info& merged)
{
    merged.infomdate = merged.infomdate && other.infomdate;
    if (!merged.infomdate) return kOk;
    if (merged.bsmod != other.bsmod) return kErrSetMismatch;
    merged.copyrightb = merged.copyrightb || other.copyrightb;
    merged.origbs = merged.origbs && other.origbs;
    for (int program = 0; program < merged.nprogs; ++program) {
        merged.audprodie[program] = merged.audprodie[program] && other.audprodie[program];
        merged.mixlevel[program] = other.mixlevel[program];
        keep_if_agreed(merged.roomtyp[program], other.roomtyp[program]);
    }
    keep_if_agreed(merged.dsurmod, other.dsurmod);
    keep_if_agreed(merged.dheadphonmod, other.dheadphonmod);
    keep_if_agreed(merged.dsurexmod, other.dsurexmod);
    keep_if_agreed(merged.adconvtyp[0], other.adconvtyp[0]);
    return kOk;
}

int merge_headers(const bsi_info& other, bsi_info& merged)
{
    if (stream_format(other) != stream_format(merged)) return kErrSetMismatch;
    for (int program = 0; program < merged.nprogs; ++program) {
        ProgramWords& words = merged.program[program];
        words.dialnorm = std::max(words.dialnorm, other.program[program].dialnorm);
        words.compr = std::min(words.compr, other.program[program].compr);
    }
    keep_if_agreed(merged.dmixmod, other.dmixmod);
    for (const auto level : kMixLevels) merged.*level = std::max(merged.*level, other.*level);
    return merge_information(other, merged);
}

int take_strategies(const SourceFrame& frame, mcv_state& state)
{
    if (frame.convexpstr == nullptr) return kOk;
    if (state.has_strategies) return kErrSetMismatch;
    state.has_strategies = true;
    state.strategies = *frame.convexpstr;
    return kOk;
}

void append_aux_data(axdd_state aux, ConversionSet& set)
{
    if (!aux.auxdatae || set.aux.auxdatal + aux.auxdatal > kMaxSetAuxBits) return;
    bs_writer writer;
    zep_omc_int_bsoe_init(set.aux_store, set.aux.auxdatal, writer);
    zep_omc_int_bso_copy(aux.auxdatal, aux.data, writer);
    set.aux.auxdatae = true;
    set.aux.auxdatal += aux.auxdatal;
    zep_omc_int_bsod_init(set.aux_store, 0, set.aux.data);
}

void convert_information(bsi_info& bsi)
{
    if (!bsi.infomdate) take_information(bsi_info{}, bsi);
    bsi.dsurexmod = std::max(bsi.dsurexmod, kNotIndicated);
    bsi.dheadphonmod = std::max(bsi.dheadphonmod, kNotIndicated);
    bsi.xbsi2e = bsi.dsurexmod != 0 || bsi.dheadphonmod != 0 || bsi.adconvtyp[0] != 0;
}

void convert_downmix_levels(bsi_info& bsi)
{
    bsi.xbsi1e = bsi.dmixmod > kNotIndicated;
    for (const auto level : kMixLevels) {
        if (bsi.*level == kAbsent) bsi.*level = kDefaultMixLevel;
        if (bsi.*level != kDefaultMixLevel) bsi.xbsi1e = true;
    }
    bsi.cmixlev = zep_omc_int_gbl_lxrx2cmix_tab[bsi.lorocmixlev];
    bsi.surmixlev = zep_omc_int_gbl_lxrx2surmix_tab[bsi.lorosurmixlev];
}

}  // namespace

int16_t zep_omc_int_resolvecompr(std::span<const fed_blk> blocks, int program)
{
    const DrcWord& first = blocks.front().drc[program];
    int deepest = first.dynrnge ? first.dynrng : 0;
    for (const fed_blk& blk : blocks) {
        if (blk.drc[program].dynrnge) deepest = std::min<int>(deepest, blk.drc[program].dynrng);
    }
    return static_cast<int16_t>(deepest >> 1 & ~0xFF);
}

void zep_omc_int_fmtmixmeta(const bsi_info& bsi, MixLevels& ltrt, MixLevels& loro)
{
    const auto levels = [&bsi](int centre, int surround) {
        if (!bsi.mixmdate) centre = surround = kDefaultMixLevel;
        return MixLevels{has_three_front_channels(bsi.acmod) ? centre : kAbsent,
                         has_surround_channels(bsi.acmod) ? surround : kAbsent};
    };
    ltrt = levels(bsi.ltrtcmixlev, bsi.ltrtsurmixlev);
    loro = levels(bsi.lorocmixlev, bsi.lorosurmixlev);
}

void zep_omc_int_initmeta(const SourceFrame& frame, std::span<const fed_blk> blocks,
                          ConversionSet& set)
{
    set.bsi = header_of(frame.bsi, blocks);
    set.state.has_strategies = false;
    take_strategies(frame, set.state);
    zep_omc_int_axdd_init(set.aux);
    append_aux_data(frame.aux, set);
}

int zep_omc_int_resolvemeta(const SourceFrame& frame, std::span<const fed_blk> blocks,
                            ConversionSet& set)
{
    if (const int error = merge_headers(header_of(frame.bsi, blocks), set.bsi)) return error;
    if (const int error = take_strategies(frame, set.state)) return error;
    append_aux_data(frame.aux, set);
    return kOk;
}

int zep_omc_int_resolvezepfrm(const SourceFrame& frame, std::span<const fed_blk> blocks,
                              ConversionSet& set)
{
    if (set.state.has_metadata) return zep_omc_int_resolvemeta(frame, blocks, set);
    zep_omc_int_initmeta(frame, blocks, set);
    return kOk;
}

void zep_omc_int_convertzepfrmset_bsi(bsi_info& bsi)
{
    // A decoder takes a compr of 0 as "use dynrng", so it becomes the nearest code below.
    constexpr int16_t kSmallestCut = -256;
    for (ProgramWords& words : std::span(bsi.program).first(bsi.nprogs)) {
        if (words.compr == 0) words.compr = kSmallestCut;
    }
    convert_information(bsi);
    convert_downmix_levels(bsi);
}

}  // namespace omc
