/*
 * Feeds each decoded frame to the gathering of a set and, when a set is complete and converted,
 * encodes it into the caller's output. State carries over between runs in bee_ctx, while the
 * dynamic memory is claimed afresh for each encoding. Failures of the gathering and of the
 * encoding meet in kSetFailed, which can yield an error frame instead.
 */
#include "decoder/core/encoder/re_encoder.h"

#include <memory>

#include "decoder/core/encoder/frame_packer.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

// Needs fed.bsi to be set, which the run checks first. convexpstr is null when the frame sends no
// such strategies.
SourceFrame last_frame_of(const fed_ctx& fed)
{
    return {.is_erroneous = fed.frame_state == kFrameLost || is_error(fed.decode_result),
            .bsi = *fed.bsi,
            .convexpstr = fed.audfrm.convexpstre ? &fed.audfrm.convexpstr : nullptr,
            .aux = fed.aux};
}

}  // namespace

// Resets every member, so the name and the caller's settings must be set after it. It keeps both
// pointers; the front end and the memory must outlive `bee`.
void zep_omc_int_BEE_open(bee_ctx& bee, fed_ctx& fed, const char* name, void* dynamic_memory)
{
    std::construct_at(&bee);
    zep_omc_int_omc_strncpy(bee.name.data(), name, kMaxNameLength);
    bee.fed = &fed;
    bee.dynamic_memory = dynamic_memory;
}

int zep_omc_int_BEE_run(bee_ctx& bee)
{
    fed_ctx& fed = *bee.fed;
    bee.frame_words = 0;
    if (fed.bsi == nullptr || fed.bsi->strmtyp == kConvertedAc3Stream) return kOk;

    // Uses the flag of the run before, so it must come before the update. The gathering is also
    // reset on runs while disabled.
    if (!bee.was_enabled) zep_omc_int_mcv_sysinit(bee.set.state);
    bee.was_enabled = bee.enable;
    bee.ready = kSetIncomplete;
    if (!bee.enable) return kOk;

    const SetBlocks blocks{fed.blocks, fed.chbufs};
    int result =
        zep_omc_int_mcv_convertfrm(last_frame_of(fed), blocks, bee.set, bee.status, bee.ready);
    if (bee.ready == kSetConverted) {
        result = zep_omc_int_bee_enczefrm(bee.set.bsi, bee.set.aux, blocks,
                                          zep_omc_int_bee_sysinit(bee.dynamic_memory),
                                          bee.skip_state, bee.output, bee.frame_words);
        if (result != kOk) bee.ready = kSetFailed;
    }
    if (bee.ready != kSetFailed || !bee.error_frame) return result;
    // The error frame's own result replaces the failure, but `ready` still shows kSetFailed.
    return pack_error_frame(bee.set.bsi, bee.output, bee.frame_words);
}

}  // namespace omc
