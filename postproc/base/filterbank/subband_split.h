// A low-delay alternative to the DSP library's hybrid analysis: it splits the three lowest QMF
// bands into the same 16 sub-bands, which the hybrid synthesis sums back exactly, three slots late.
#pragma once

#include <array>

#include "postproc/base/dimensions.h"
#include "zepdec/dsp/fft.h"
#include "zepdec/dsp/hybrid.h"

namespace nuv {

// The DSP library's hybrid banks have this order of sub-bands when opened with these flags.
inline constexpr uint32_t kHybridFlags = TQS_HYBRID_16_BANDS | TQS_HYBRID_VARIANT;

struct nuv_tvox_split_filter {
    static constexpr unsigned kTaps = 11;
    static constexpr unsigned kDelay = 3;  // slots

    // Oldest slot first.
    std::array<tqs_cplx, kTaps> eight_band;  // for QMF band 0
    std::array<tqs_cplx, kTaps> four_band;   // for bands 1 and 2
};

extern const nuv_tvox_split_filter NUV_TVOX_PVT_split_taps_11;

struct nuv_tvox_subband_split {
    using Slot = std::array<tqs_cplx, kSplitQmfBands>;
    using History = std::array<Slot, nuv_tvox_split_filter::kTaps>;  // oldest first

    PerChannel<History> histories;
    const tqs_fft_pair* fft_8;
    const tqs_fft_pair* fft_4;
};

// Leaves every channel silent.
void NUV_TVOX_PVT_subband_split_init(nuv_tvox_subband_split& split);

// QMF bands 0 to 2 of one slot to out[0..15].
void NUV_TVOX_PVT_subband_split_process(nuv_tvox_subband_split& split,
                                        const nuv_tvox_split_filter& filter, unsigned channel,
                                        tqs_cplx* out, const tqs_cplx* in);

// From the outputs of the three splits, 8, 4 and 4 in a row, to the 16 hybrid sub-bands.
void order_sub_bands(tqs_cplx* out, const tqs_cplx* spectra);

}  // namespace nuv
