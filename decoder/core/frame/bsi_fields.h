// Groups of header fields that the AC-3 and the E-AC-3 syntax have in common.
#pragma once

#include <algorithm>

#include "decoder/core/frame/bsi.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {

// Records the span from bit `first` up to the cursor.
inline void close_span(int first, const bs_cursor& cursor, bsi_info& bsi)
{
    bsi.spans[bsi.span_count++] = {first, cursor.position - 1};
}

inline void derive_channel_counts(bsi_info& bsi)
{
    bsi.nfchans = zep_omc_int_gbl_chanary[bsi.acmod];
    bsi.nchans = bsi.nfchans + bsi.lfeon;
    bsi.nprogs = bsi.acmod == kAcmodDualMono ? 2 : 1;
}

inline void derive_karaoke(bsi_info& bsi)
{
    constexpr int kKaraokeService = 7;
    bsi.karaoke = bsi.bsmod == kKaraokeService && bsi.acmod > kAcmod1_0;
}

// fscod and frmsizecod of an AC-3 frame.
inline int read_ac3_size_codes(bs_cursor& cursor, bsi_info& bsi)
{
    bsi.fscod = cursor.read(2);
    if (bsi.fscod >= kSampleRateCodes) return kErrSampleRateCode;
    bsi.frmsizecod = cursor.read(6);
    return bsi.frmsizecod < kFrameSizeCodes ? kOk : kErrFrameSizeCode;
}

inline void read_program_words(bs_cursor& cursor, ProgramWords& words)
{
    words.dialnorm = cursor.read(5);
    words.compre = cursor.flag();
    if (words.compre) words.compr = cursor.read_fraction(8);
}

// Returns audprodie.
inline bool read_production_info(bs_cursor& cursor, int program, bsi_info& bsi)
{
    bsi.audprodie[program] = cursor.read_optional(5, bsi.mixlevel[program]);
    if (bsi.audprodie[program]) bsi.roomtyp[program] = cursor.read(2);
    return bsi.audprodie[program];
}

// The codes below 3 are reserved and stand for -1.5 dB.
inline int read_surround_mix_level(bs_cursor& cursor)
{
    return std::max(cursor.read(3), 3);
}

inline void read_additional_bsi(bs_cursor& cursor, bsi_info& bsi)
{
    const int first = cursor.position;
    bsi.addbsie = cursor.read_optional(6, bsi.addbsil);
    for (int i = 0; bsi.addbsie && i <= bsi.addbsil; ++i) {
        bsi.addbsi[i] = static_cast<uint8_t>(cursor.read(8));
    }
    close_span(first, cursor, bsi);
}

}  // namespace omc
