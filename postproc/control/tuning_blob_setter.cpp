// The one setter that writes to the chain itself: its tables are too large to be held twice.
#include "postproc/control/pending_edit.h"
#include "postproc/core/chain.h"
#include "postproc/spatial/virtualizer/advanced/tuning_blob.h"
#include "zepdec/postproc.h"

namespace {

void set_tuning(nuv_tvox_state* state, const int32_t* blob, size_t words)
{
    if (!nuv::all_given(state)) return;
    nuv::PendingEdit edit(*state, nuv::ParamGroup::none);
    if (state->chain->virtualizers.set_headphone_tuning(*state->config.rate, blob, words)) {
        edit.mark();
    }
}

}  // namespace

void nuv_tvox_advanced_headphone_virtualizer_tuning_set(nuv_tvox_state* state, const int32_t* blob)
{
    set_tuning(state, blob, nuv::kLengthFromHeader);
}

void nuv_tvox_advanced_headphone_virtualizer_tuning_blob_set(nuv_tvox_state* state,
                                                             const int32_t* blob, uint32_t words)
{
    set_tuning(state, blob, words);
}
