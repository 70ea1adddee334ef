/*
 * Copies the pending parameters over the committed ones, holds back what the instance cannot carry
 * out, hands the chain the old and the new set with the changed groups, and then publishes the
 * meters and clears the change marks.
 */
#include "postproc/control/commit.h"

#include "postproc/core/chain.h"

namespace nuv {
namespace {

// A feature cannot follow an analysis that neither the instance nor the caller makes.
SteeringParams permitted_steering(const nuv_tvox_state& state)
{
    const bool supplied = state.call.steering.has_value();
    SteeringParams steering = state.pending.steering;
    if (!supplied && state.config.mi_process_disable) {
        // Everything but `virtualizer_binaural` returns to its default. That one depends on the
        // extended analysis and is judged separately below.
        steering = {.virtualizer_binaural = steering.virtualizer_binaural};
    }
    if (!supplied && !state.config.mi_extended_analysis) steering.virtualizer_binaural = false;
    return steering;
}

}  // namespace

void NUV_TVOX_PVT_params_commit(nuv_tvox_state& state)
{
    if (!state.params_changed) return;

    const Params before = state.committed;
    Params& now = state.committed;
    now = state.pending;
    now.steering = permitted_steering(state);
    // The old values return, so the chain sees no difference here, while the pending set keeps the
    // caller's edit.
    if (!state.config.has_virtualizers()) now.virtualizer = before.virtualizer;
    if (!state.config.has_tail()) now.tail = before.tail;

    chain_commit(*state.chain, {before, now, state.changed_groups});
    publish_meters(state);
    state.changed_groups = ParamGroup::none;
    state.params_changed = false;
}

void publish_meters(nuv_tvox_state& state)
{
    state.meters.write(state.chain->meters);
}

}  // namespace nuv
