// The band grids, and what else the stages of the decorrelator share.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>

#include "common/const_math.h"
#include "common/ring_position.h"
#include "decoder/core/backend/base/decoded_frame.h"
#include "decoder/core/backend/decorrelator/decorrelator.h"
#include "decoder/core/frontend/tools/enhanced_coupling.h"

namespace omc::decorrelation {

// The first bin of each sub-band. No coupling region reaches into the last.
inline constexpr const auto& zep_omc_int_decorr_subbnd_offset_tab = zep_omc_int_ecpd_subbndtab;
inline constexpr auto zep_omc_int_decorr_subbndsize_tab =
    zep::ct::table<int, kDecorrSubbands>([](int subband) {
        const auto& starts = zep_omc_int_decorr_subbnd_offset_tab;
        return (subband + 1 < kDecorrSubbands ? starts[subband + 1] : kBlockBins) - starts[subband];
    });

constexpr BinRange bins_of(SubbandRange subbands)
{
    return {zep_omc_int_decorr_subbnd_offset_tab[subbands.begin],
            zep_omc_int_decorr_subbnd_offset_tab[subbands.end]};
}

constexpr BinRange bins_of(int subband)
{
    const int start = zep_omc_int_decorr_subbnd_offset_tab[subband];
    return {start, start + zep_omc_int_decorr_subbndsize_tab[subband]};
}

// Analysis bands are 12 bins wide from band 1 on; band 0 is never analysed.
inline constexpr int kAnalysisBandBins = 12;
inline constexpr int kAnalysisBands = 22;
inline constexpr int kMaxReferenceBands = 3;

constexpr int first_bin_of_band(int band)
{
    return band == 0 ? 0 : 1 + kAnalysisBandBins * band;
}

// The width of each analysis band.
inline constexpr auto zep_omc_int_g_aiBandsMDCT_FromDC =
    zep::ct::table<int, kAnalysisBands>([](int band) {
        return std::min(first_bin_of_band(band + 1), kBlockBins) - first_bin_of_band(band);
    });

// The analysis band that holds a sub-band.
inline constexpr auto zep_omc_int_cplStartBand2bandFromDC =
    zep::ct::table<int, kDecorrSubbands>([](int subband) {
        return (zep_omc_int_decorr_subbnd_offset_tab[subband] - 1) / kAnalysisBandBins;
    });

// The analysis bands just below a coupling region, which tell how the channels relate.
constexpr SubbandRange reference_bands(SubbandRange coupled)
{
    const int end = zep_omc_int_cplStartBand2bandFromDC[coupled.begin];
    return {std::max(1, end - kMaxReferenceBands), end};
}

// 1 / count, for taking a mean; that of nothing is 0.
inline constexpr auto zep_omc_int_recipr =
    zep::ct::table<float, 128>([](int count) { return 1.0 / std::max(count, 1); });

// What a held peak keeps of itself per block, exp(-1/4).
inline constexpr float kRelease = 0.7788f;
// A channel whose log energy is below this counts as silent.
inline constexpr float kSilentLogEnergy = -0.65625f;

// The doublings that bring a positive value into [0.5, 1).
inline int headroom_bits(float value)
{
    return 126 - static_cast<int>(std::bit_cast<uint32_t>(value) >> 23);
}

inline float peak_of(const float* values, BinRange bins)
{
    float peak = 0;
    for (int bin = bins.start; bin < bins.end; ++bin) peak = std::max(peak, std::abs(values[bin]));
    return peak;
}

inline float energy_of(const float* values, BinRange bins, float scale = 1)
{
    float energy = 0;
    for (int bin = bins.start; bin < bins.end; ++bin) {
        const float scaled = values[bin] * scale;
        energy += scaled * scaled;
    }
    return energy;
}

// The ring slot of the block that came `age` blocks before the current one.
inline int ring_slot(const decorr_ctx& decorr, int age)
{
    return zep::ring_back(decorr.ring, age, kDecorrRingSlots);
}

// The row that holds the results of the block before, which may be the previous frame's last.
inline int row_before(const decorr_ctx& decorr, int block)
{
    return (block > 0 ? block : decorr.previous_block_count) - 1;
}

inline bool was_coupled_before(const decorr_ctx& decorr, const DecodedFrame& frame, int block,
                               int channel)
{
    return block > 0 ? frame.blocks[block - 1].channels[channel].chincpl
                     : decorr.channels[channel].history.was_coupled;
}

// A channel in the middle is left as it is, to keep the image steady.
inline bool is_excluded(const DecodedFrame& frame, int channel)
{
    const int acmod = frame.bsi.acmod;
    const omc_chan_slot slot = frame.slot_of(channel);
    if (acmod == kAcmod2_1) return slot == kSlotLs;
    return slot == kSlotC && (acmod == kAcmod3_0 || acmod == kAcmod3_2);
}

// Measures the energies and reference correlations of a block's coupled channels.
void analyse_block(decorr_ctx& decorr, const DecodedFrame& frame, int block);

// Works out the target correlations of all blocks from those.
void derive_targets(decorr_ctx& decorr, const DecodedFrame& frame);

}  // namespace omc::decorrelation
