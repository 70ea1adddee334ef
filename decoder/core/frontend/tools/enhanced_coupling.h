// Enhanced coupling of E-AC-3. Only its amplitudes are reconstructed, not its phases.
#pragma once

#include <array>

#include "common/const_math.h"
#include "decoder/core/frontend/records/audio_block.h"
#include "decoder/core/frontend/tools/allocation_tables.h"

namespace omc {

// The first bin of each sub-band, and the end of the last.
inline constexpr auto zep_omc_int_ecpd_subbndtab = zep::ct::table<int, kEcplSubbands + 1>(
    [](int subband) { return subband < 4 ? 13 + 6 * subband : 37 + 12 * (subband - 4); });

// The first sub-band and the bit allocation band that it starts in, by ecplbegf.
inline constexpr std::array<int, 16> zep_omc_int_ecpd_startsbndtab{0,  2,  4,  5,  6,  7,  8,  9,
                                                                   10, 11, 12, 13, 14, 16, 18, 20};
inline constexpr auto zep_omc_int_ecpd_begfbabndtab = zep::ct::table<int, 16>([](int ecplbegf) {
    return allocation_band_of(zep_omc_int_ecpd_subbndtab[zep_omc_int_ecpd_startsbndtab[ecplbegf]]);
});

inline constexpr std::array<bool, kEcplSubbands> zep_omc_int_ecpd_defecplbndstrc{
    0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1};

// The state at the start of a frame.
void zep_omc_int_ecpd_blkinit(EcplBlock& ecpl);
void zep_omc_int_ecpd_blkcopy(const EcplBlock& previous, EcplBlock& current);

// Derives the bands from the sub-band range and the band structure.
void zep_omc_int_ecpd_calchelpvars(EcplBlock& ecpl);

void zep_omc_int_ecpd_decpamponly(const EcplBlock& ecpl, int ch, const fed_chbuf& coupling,
                                  const fed_chbuf& channel);

}  // namespace omc
