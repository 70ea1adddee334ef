// The one setter that writes to the chain itself: its tables are too large to be held twice.
#include "postproc/control/pending_edit.h"
#include "postproc/core/chain.h"
#include "zepdec/postproc.h"

void nuv_tvox_advanced_headphone_virtualizer_tuning_set(nuv_tvox_state* state, const int32_t* blob)
{
    if (!nuv::all_given(state)) return;
    nuv::PendingEdit edit(*state, nuv::ParamGroup::none);
    if (state->chain->virtualizers.set_headphone_tuning(*state->config.rate, blob)) edit.mark();
}
