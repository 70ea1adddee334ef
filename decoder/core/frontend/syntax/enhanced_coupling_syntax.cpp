/*
 * Reads enhanced coupling: the range and band structure when a new strategy comes, then in each
 * block that uses it the amplitudes, angles and chaos values by band. The bands must be read
 * before the parameters, whose loops run over necplbnd. The bin range goes into the ordinary
 * coupling record, so that rematrixing and the channel bandwidths need no case of their own for
 * it.
 */
#include "decoder/core/frontend/syntax/enhanced_coupling_syntax.h"

#include <algorithm>

#include "decoder/core/frontend/tools/enhanced_coupling.h"

namespace omc {
namespace {

// The sub-bands below this one are never merged.
constexpr int kFirstMergeableSubband = 9;
// A sub-band of the extension starts at the same bin as the one this much higher here.
constexpr int kSubbandsAheadOfExtension = 3;

// A channel marked as first reads all that it needs and never gets here. A moved range is an
// error, a regrouping within it only a warning.
int check_parameter_reuse(BlockReader& in)
{
    const EcplBlock& now = in.blk.ecpl;
    const EcplBlock& before = in.previous().ecpl;
    if (now.subbands != before.subbands) return kErrEcplParameterReuse;
    if (!same_band_structure(now.subbands, now.ecplbndstrc, before.ecplbndstrc)) {
        in.warning = kWarnEcplBandsChanged;
    }
    return kOk;
}

// The first coupled channel is the phase reference, so it has amplitudes only.
int read_channel(BlockReader& in, bool is_reference, bool& is_first_time, EcplChannel& channel)
{
    const int bands = in.blk.ecpl.necplbnd;
    // With 3 bands, a channel that is not the reference and sends both sets takes 2 flags, 15 bits
    // of amplitudes, 27 of angles and chaos and 1 for ecpltrans, while a first-time one saves the
    // 2 flags.
    channel.ecplparam1e = is_first_time || in.cursor.flag();
    channel.ecplparam2e = !is_reference && (is_first_time || in.cursor.flag());
    is_first_time = false;
    for (int band = 0; channel.ecplparam1e && band < bands; ++band) {
        channel.ecplamp[band] = static_cast<uint8_t>(in.cursor.read(5));
    }
    for (int band = 0; channel.ecplparam2e && band < bands; ++band) {
        channel.ecplangle[band] = static_cast<uint8_t>(in.cursor.read(6));
        channel.ecplchaos[band] = static_cast<uint8_t>(in.cursor.read(3));
    }
    // Clears what the channel may hold from a block in which another one was the reference.
    if (is_reference) channel.ecplangle = channel.ecplchaos = {};
    channel.ecpltrans = !is_reference && in.cursor.flag();
    // The reference has no second set, so its unset ecplparam2e is not a reuse.
    const bool reuses = !channel.ecplparam1e || (!is_reference && !channel.ecplparam2e);
    return reuses ? check_parameter_reuse(in) : kOk;
}

}  // namespace

int read_enhanced_coupling_bands(const BlockReader& in)
{
    EcplBlock& ecpl = in.blk.ecpl;
    const SpxBlock& spx = in.blk.spx;
    ecpl.ecplbegf = in.cursor.read(4);
    if (!spx.spxinu) ecpl.ecplendf = in.cursor.read(4);
    const int begin = zep_omc_int_ecpd_startsbndtab[ecpl.ecplbegf];
    // An ecplendf of 5 and an extension from sub-band 9 both end at 12, exclusive.
    const int end = spx.spxinu ? spx.subbands.begin + kSubbandsAheadOfExtension : ecpl.ecplendf + 7;
    if (end < begin) return kErrCouplingRange;
    ecpl.subbands = {begin, end};
    ecpl.ecplbndstrce = in.cursor.flag();
    ecpl.ecplbndstrc[begin] = false;
    if (ecpl.ecplbndstrce) {
        in.read_band_structure(std::max(kFirstMergeableSubband, begin + 1), end, ecpl.ecplbndstrc);
    }
    in.blk.cpl.bins = {zep_omc_int_ecpd_subbndtab[begin], zep_omc_int_ecpd_subbndtab[end]};
    in.blk.cpl_exm.bai.start_band = zep_omc_int_ecpd_begfbabndtab[ecpl.ecplbegf];
    zep_omc_int_ecpd_calchelpvars(ecpl);
    return kOk;
}

int read_enhanced_coupling_parameters(BlockReader& in, PerFullChannel<bool>& firstcplcos)
{
    in.blk.ecpl.ecplangleintrp = in.cursor.flag();
    for (int ch = 0; ch < in.bsi.nfchans; ++ch) {
        if (!in.blk.channels[ch].chincpl) {
            firstcplcos[ch] = true;
            continue;
        }
        const bool is_reference = ch == in.blk.cpl.first_channel;
        if (const int error =
                read_channel(in, is_reference, firstcplcos[ch], in.blk.ecpl.channels[ch])) {
            return error;
        }
    }
    return kOk;
}

}  // namespace omc
