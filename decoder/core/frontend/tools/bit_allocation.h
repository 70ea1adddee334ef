// The parametric bit allocation (A/52 clause 7.2). Levels are in its log domain, 128 per 6 dB.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decoder/core/frontend/records/channel_block.h"
#include "decoder/core/frontend/tools/allocation_tables.h"

namespace omc {

inline constexpr int kBapCount = 16;
// How many mantissas have each bap of zep_omc_int_bta_pvtab.
using mnte_bapcount = std::array<int, kBapCount>;

using MaskingCurve = std::array<int16_t, kAllocationBands>;

inline constexpr int kPsdPerExponent = 128;

constexpr int exponent_to_psd(int exponent)
{
    return (kMaxExponent - exponent) * kPsdPerExponent;
}

struct MaskingParameters {
    int slow_decay;
    int fast_decay;
    int slow_gain;
    int fast_gain;
    int knee;
    // The initial values going in, the final ones coming out.
    int fast_leak;
    int slow_leak;
};

struct MaskOffsets {
    int snr_offset;
    int floor;
};

void zep_omc_int_btad_sysinit(const btad_blkbai& block, btad_chan& channel);
// The state at the start of a frame.
void zep_omc_int_btad_chinit(btad_chan& channel);
void zep_omc_int_btad_copychbai(const btad_chan& previous, btad_chan& current);
void zep_omc_int_btad_copyblkbai(const btad_blkbai& previous, btad_blkbai& current);

// Allocates one channel from exponents in 0..kMaxExponent: kOk, kErrMaskTooHigh or kErrDeltaBand.
// The baps are added to `histogram` if there is one.
int zep_omc_int_btad_process(BinRange bins, int fscod, const BapTable& table,
                             const int16_t* exponents, btad_chan& channel,
                             BitAllocation& allocation, mnte_bapcount* histogram = nullptr);

// The stages of that. The first overwrites all kBlockBins of `psd` and sets the end band.
void zep_omc_int_bta_calcpsdmsk(BinRange bins, int fscod, const int16_t* exponents, int16_t* psd,
                                MaskingParameters& parameters, btad_chan& channel,
                                MaskingCurve& mask);
int zep_omc_int_applydelta(int start_band, std::span<const btad_deltseg> segments,
                           MaskingCurve& mask);
int zep_omc_int_bta_calcbaps(BinRange bins, const int16_t* psd, const btad_chan& channel,
                             const MaskingCurve& mask, bool is_minimum_snr, MaskOffsets offsets,
                             const BapTable& table, uint8_t* baps, mnte_bapcount* histogram);

// Recovers the exponents that an allocation was made from.
void zep_omc_int_bta_psds2exps(BinRange bins, const int16_t* psd, int16_t* exponents);

}  // namespace omc
