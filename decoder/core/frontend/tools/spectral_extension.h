// Spectral extension of E-AC-3: the top of a channel's spectrum is a copy of lower sub-bands,
// blended with noise and scaled band by band.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "common/const_math.h"
#include "decoder/core/frontend/records/audio_block.h"

namespace omc {

inline constexpr int kSpxSubbandBins = 12;

// The first bin of each sub-band, and the end of the last.
inline constexpr auto zep_omc_int_spxd_bndtab = zep::ct::table<int, kSpxSubbands + 1>(
    [](int subband) { return 25 + kSpxSubbandBins * subband; });
inline constexpr std::array<int, 8> zep_omc_int_spxd_begftobegsbndtab{2, 3, 4, 5, 6, 7, 9, 11};
inline constexpr std::array<int, 8> zep_omc_int_spxd_endftoendsbndtab{5, 6, 7, 9, 11, 13, 15, 17};
inline constexpr std::array<bool, kSpxSubbands> zep_omc_int_defbndstrc{0, 0, 0, 0, 0, 0, 0, 0, 1,
                                                                       0, 1, 0, 1, 0, 1, 0, 1};

inline BinRange extension_bins(const SpxBlock& spx)
{
    return {zep_omc_int_spxd_bndtab[spx.subbands.begin], zep_omc_int_spxd_bndtab[spx.subbands.end]};
}

void zep_omc_int_spxd_sysinit(SpxFactorTable& factors, SpxBlock& spx);
// `spx` is that of the frame's first block.
void zep_omc_int_spxd_frminit(PerFullChannel<bool>& firstspxcos, SpxBlock& spx);
void zep_omc_int_spxd_copy(int nfchans, const SpxBlock& previous, SpxBlock& current);

// spxattencod, if the seams of the copy are to be notched.
using SpxAttenuation = std::optional<int>;

// Extends one channel of one block. The blocks of a channel must follow one another, because reused
// coordinates find their factors where the last call left them.
void zep_omc_int_spxd_synthesizetcs(int ch, SpxAttenuation attenuation, const fed_chbuf& buffer,
                                    const SpxBlock& spx);

// The stages of that.

// The sum of squares of each sub-band from `first_subband` on.
void zep_omc_int_calcsbndsumsq(int first_subband, const fed_chbuf& buffer,
                               std::span<BlockFloat> energies);
// Splits each band's coordinate between noise and signal; the share of noise rises with frequency.
void zep_omc_int_calccoefsclfctrs(const SpxBlock& spx, const SpxChannel& channel,
                                  SpxFactorTable& factors);
void zep_omc_int_processbnds(int ch, std::span<const BlockFloat> source_energies,
                             SpxAttenuation attenuation, const SpxBlock& spx,
                             const fed_chbuf& buffer);
// Copies one sub-band upwards, and advances both bins past it.
void zep_omc_int_translatesmpls(int& to_bin, int& from_bin, const fed_chbuf& buffer);
// The two halves of the five-bin notch around a seam: from the bin `seam` up, and below it.
void zep_omc_int_notchbndstrt(int seam, int spxattencod, const fed_chbuf& buffer);
void zep_omc_int_notchbndend(int seam, int spxattencod, const fed_chbuf& buffer);
void zep_omc_int_blndsmpls(BinRange bins, BlockFloat noise_level, BlockFloat signal_factor,
                           uint16_t& noise_state, const fed_chbuf& buffer);
// The largest Q15 value whose truncated square does not exceed `value`; 0 from 0 down.
int zep_omc_int_spxd_fixsqrt(int value);

}  // namespace omc
