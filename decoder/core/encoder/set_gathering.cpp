#include "decoder/core/encoder/set_gathering.h"

#include "decoder/core/encoder/block_conversion.h"
#include "decoder/core/encoder/set_metadata.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {

mcv_status zep_omc_int_getsyncstatus(bool is_erroneous, int bsid, bool convsync,
                                     const mcv_state& state)
{
    const bool is_eac3 = is_eac3_bsid(bsid);
    if (!state.is_active) return !is_erroneous && is_eac3 && convsync ? kSetStarted : kSetIdle;
    if (is_erroneous) return kSetContinued;
    if (!is_eac3) return kSetAbandoned;
    if (state.blocks_gathered == 0) return convsync ? kSetContinued : kSetAbandoned;
    return convsync ? kSetRestarted : kSetContinued;
}

int zep_omc_int_handlezepfrmset(SetBlocks blocks, ConversionSet& set, mcv_ready& ready)
{
    ready = kSetIncomplete;
    if (set.state.has_error) {
        set.state.has_error = false;
        ready = kSetFailed;
        return kOk;
    }
    zep_omc_int_convertzepfrmset_bsi(set.bsi);
    const int result =
        zep_omc_int_convertzepfrmset_abk(set.state.has_strategies ? &set.state.strategies : nullptr,
                                         set.bsi.nchans, set.bsi.nfchans, blocks);
    if (result == kOk) ready = kSetConverted;
    return result;
}

int zep_omc_int_handlezepfrm(const SourceFrame& frame, SetBlocks blocks, ConversionSet& set,
                             mcv_ready& ready)
{
    mcv_state& state = set.state;
    ready = kSetIncomplete;
    if (frame.bsi.strmtyp != kIndependentStream || frame.bsi.fscod >= kSampleRateCodes) {
        return kErrNotConvertible;
    }
    const int count = frame.is_erroneous ? state.last_frame_blocks : frame.bsi.numblks;
    if (state.blocks_gathered + count > kMaxBlocks) return kErrSetMismatch;

    if (frame.is_erroneous) {
        state.has_error = true;
    } else {
        const auto own_blocks = std::span(blocks.blocks).subspan(state.blocks_gathered, count);
        if (const int error = zep_omc_int_resolvezepfrm(frame, own_blocks, set)) return error;
        state.has_metadata = true;
        state.last_frame_blocks = count;
    }
    state.blocks_gathered += count;
    if (state.blocks_gathered < kMaxBlocks) return kOk;
    state.blocks_gathered = 0;
    state.has_metadata = false;
    return zep_omc_int_handlezepfrmset(blocks, set, ready);
}

int zep_omc_int_mcv_convertfrm(const SourceFrame& frame, SetBlocks blocks, ConversionSet& set,
                               mcv_status& status, mcv_ready& ready)
{
    mcv_state& state = set.state;
    ready = kSetIncomplete;
    status =
        zep_omc_int_getsyncstatus(frame.is_erroneous, frame.bsi.bsid, frame.bsi.convsync, state);
    if (status == kSetStarted || status == kSetRestarted) state = {.is_active = true};

    int result = kOk;
    if (status != kSetIdle && status != kSetAbandoned) {
        result = zep_omc_int_handlezepfrm(frame, blocks, set, ready);
    }
    if (result != kOk) status = kSetAbandoned;
    if (status == kSetAbandoned) zep_omc_int_mcv_sysinit(state);
    return result;
}

}  // namespace omc
