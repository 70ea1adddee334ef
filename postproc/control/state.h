// The instance: its parameters, the lock that guards the pending ones, and the signal chain.
#pragma once

#include <pthread.h>

#include "postproc/base/band_mapper.h"
#include "postproc/base/call_input.h"
#include "postproc/base/instance_config.h"
#include "postproc/base/meters.h"
#include "postproc/base/params.h"
#include "postproc/control/published.h"

namespace nuv {

struct Chain;

// Every parameter, twice: as the setters left it, and as the processing sees it.
struct nuv_tvox_param_slot {
    Params pending;    // any thread, with the mutex held
    Params committed;  // the processing thread only
};

struct BandMappers {
    BandMapper ieq;
    BandMapper graphic_equalizer;
    BandMapper audio_optimizer;
    BandMapper process_optimizer;
    BandMapper regulator;  // for the woofer's too
};

}  // namespace nuv

struct nuv_tvox_state : nuv::nuv_tvox_param_slot {
    nuv::InstanceConfig config{};

    // Any thread, with the mutex held.
    pthread_mutex_t mutex{};
    bool params_changed = true;
    nuv::ParamGroup changed_groups = nuv::ParamGroup::all;
    nuv::BandMappers mappers;

    // The processing thread only.
    nuv::CallInput call;
    nuv::Chain* chain = nullptr;

    // Written by the processing thread, read by any.
    nuv::Published<nuv::Meters> meters;
};
