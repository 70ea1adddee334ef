/*
 * Scales the shared coupling channel into a channel's bins, band by band, with that channel's
 * amplitude codes. A block's state is reset or carried over, then its band edges are derived, and
 * only then can a channel be scaled, since scaling reads those edges. The band structure carries
 * over even from a block without enhanced coupling.
 */
#include "decoder/core/frontend/tools/enhanced_coupling.h"

#include "decoder/core/frontend/tools/block_float.h"

namespace omc {
namespace {

constexpr int kSilentAmplitude = 31;

// By ecplamp: from 1 down in steps of about 1.5 dB.
constexpr auto zep_omc_int_ecplampmanttab = zep::ct::table<int, 32>([](int code) {
    constexpr int kSteps[]{16384, 27648, 23552, 19456};
    return code == kSilentAmplitude ? kExactZero.mantissa : kSteps[code % 4];
});
// Code 0 pairs 0.5 with exponent -1, which makes 1; code 5 pairs 0.84375 with exponent 1, about
// 0.42.
constexpr auto zep_omc_int_ecplampexptab = zep::ct::table<int, 32>(
    [](int code) { return code == kSilentAmplitude ? kExactZero.exponent : (code + 3) / 4 - 1; });

}  // namespace

void zep_omc_int_ecpd_blkinit(EcplBlock& ecpl)
{
    ecpl.ecplinu = false;
    ecpl.subbands = {};
    ecpl.ecplbndstrc = zep_omc_int_ecpd_defecplbndstrc;
}

void zep_omc_int_ecpd_blkcopy(const EcplBlock& previous, EcplBlock& current)
{
    if (previous.ecplinu) {
        current = previous;
        return;
    }
    zep_omc_int_ecpd_blkinit(current);
    current.ecplbndstrc = previous.ecplbndstrc;
}

void zep_omc_int_ecpd_calchelpvars(EcplBlock& ecpl)
{
    const auto [begin, end] = ecpl.subbands;
    ecpl.necplbnd = 0;
    for (int subband = begin; subband < end; ++subband) {
        // A set flag joins the sub-band to the band before it. With the default flags, sub-bands 8
        // to 10 give the edges 85, 109 and 121, so two bands.
        if (ecpl.ecplbndstrc[subband]) continue;
        ecpl.band_edges[ecpl.necplbnd++] = zep_omc_int_ecpd_subbndtab[subband];
    }
    ecpl.band_edges[ecpl.necplbnd] = zep_omc_int_ecpd_subbndtab[std::max(begin, end)];
}

void zep_omc_int_ecpd_decpamponly(const EcplBlock& ecpl, int ch, const fed_chbuf& coupling,
                                  const fed_chbuf& channel)
{
    for (int band = 0; band < ecpl.necplbnd; ++band) {
        const int code = ecpl.channels[ch].ecplamp[band];
        scale_bins({ecpl.band_edges[band], ecpl.band_edges[band + 1]}, coupling,
                   {zep_omc_int_ecplampmanttab[code], zep_omc_int_ecplampexptab[code]}, channel);
    }
}

}  // namespace omc
