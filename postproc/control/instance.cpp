// The life cycle of an instance: size queries, init, clear and shutdown.
#include <algorithm>

#include "common/carver.h"
#include "postproc/control/commit.h"
#include "postproc/control/memory_budget.h"
#include "postproc/control/mutex.h"
#include "postproc/control/pending_edit.h"
#include "postproc/core/chain.h"
#include "zepdec/dsp/library.h"
#include "zepdec/postproc.h"

using namespace nuv;

namespace {

// Runs dry to measure and live to build. Both runs must carve the same things in the same order,
// or the reported size would not match what init takes.
nuv_tvox_state* lay_out(zep::Carver& memory, const InstanceConfig& config)
{
    auto* const state = memory.take<nuv_tvox_state>();
    Chain* const chain = chain_lay_out(memory, config);
    // A dry run has no memory behind these pointers, so the fields may be written only when the
    // carver is live.
    if (memory.live()) {
        state->config = config;
        state->chain = chain;
    }
    return state;
}

// The one default that depends on the instance's bands; `Params` holds all others.
void set_default_regulator_tuning(nuv_tvox_state* state)
{
    // Equal values at the lowest and the highest centre give a flat line over whatever bands the
    // instance has: -192 for the low thresholds, 0 for the high ones, and no band isolated.
    constexpr uint32_t kCount = 2;
    constexpr uint32_t kCentres[kCount] = {kMinCentreHz, kMaxCentreHz};
    constexpr int32_t kLow[kCount] = {-192, -192};
    constexpr int32_t kHigh[kCount] = {0, 0};
    constexpr int32_t kIsolated[kCount] = {0, 0};
    nuv_tvox_regulator_tuning_set(state, kCount, kCentres, kLow, kHigh, kIsolated);
    nuv_tvox_woofer_regulator_tuning_set(state, kCount, kCentres, kLow, kHigh, kIsolated);
}

// A null record is no supported configuration.
std::optional<InstanceConfig> config_of(const nuv_tvox_init_info* info)
{
    return all_given(info) ? make_instance_config(*info) : std::nullopt;
}

}  // namespace

const char* nuv_tvox_get_version()
{
    return "VANTRO v1.6.1";
}

uint64_t nuv_tvox_query_memory(const nuv_tvox_init_info* info)
{
    const std::optional<InstanceConfig> config = config_of(info);
    if (!config) return 0;
    const size_t need = zep::carved_size([&](zep::Carver& dry) { lay_out(dry, *config); });
    // The larger figure wins: a layout of 500000 bytes with a budget of 600000 reports 600000.
    return std::max(need, persistent_budget(*config));
}

uint64_t nuv_tvox_query_scratch(const nuv_tvox_init_info* info)
{
    const std::optional<InstanceConfig> config = config_of(info);
    return config ? std::max(chain_scratch_size(*config), scratch_budget(*config)) : 0;
}

nuv_tvox_state* nuv_tvox_init(const nuv_tvox_init_info* info, void* memory)
{
    const std::optional<InstanceConfig> config = config_of(info);
    if (!config || !all_given(memory)) return nullptr;
    TQS_dsplib_init();

    zep::Carver carver(memory);
    nuv_tvox_state* const state = lay_out(carver, *config);
    chain_init(*state->chain);
    // The setters that follow open edits on the state, so the mutex has to exist by then. The
    // commit comes last, to carry the default tuning to the chain before the instance is handed
    // out.
    NUV_TVOX_PVT_cmtx_init(state->mutex, kMutexNormal);
    set_default_regulator_tuning(state);
    NUV_TVOX_PVT_params_commit(*state);
    return state;
}

void nuv_tvox_clear(nuv_tvox_state* state)
{
    if (!all_given(state)) return;
    chain_reset(*state->chain);
    publish_meters(*state);
}

// Returns 0 for a null state, and otherwise the platform's result of destroying the mutex, where 0
// means success. The memory is not released here, as it came from the caller.
int32_t nuv_tvox_shutdown(nuv_tvox_state* state)
{
    if (!all_given(state)) return 0;
    chain_close(*state->chain);
    return static_cast<int32_t>(NUV_TVOX_PVT_cmtx_destroy(state->mutex));
}
