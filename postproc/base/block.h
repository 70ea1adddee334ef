// Everything that a stage is handed for one block, and what the stages leave for one another.
#pragma once

#include "common/carver.h"
#include "postproc/base/band_buffer.h"
#include "postproc/base/band_levels.h"
#include "postproc/base/block_plan.h"
#include "postproc/base/call_input.h"
#include "postproc/base/gain_budget.h"
#include "postproc/base/instance_config.h"
#include "postproc/base/meters.h"
#include "postproc/base/params.h"

namespace nuv {

// The output channel that gets a regulator and a limiter of its own.
struct WooferRouting {
    bool enable = false;
    unsigned channel = kLfe;

    bool operator==(const WooferRouting&) const = default;
};

// What the stages contribute to the visualiser in one block.
struct VisualiserInput {
    PerBand<int32_t> gains{};  // 1/16 dB
    BandValues levels{};
};

inline constexpr float kNoWeightFloor = -1;

// By how much each peak limiter turned a block down, as levels.
struct LimiterGains {
    float main = 0;
    float woofer = 0;
};

// What a block takes over from the one before it. The block core reads it from the stages that
// keep it before the first stage runs, so no stage sees a value of the block in progress.
struct LastBlock {
    // The broadband gain that the volume leveler gave it, early or late, as a level.
    float leveler_gain = 0;
    // Its limiters' gains, as the regulators are to see them.
    LimiterGains limiter_gains;
};

struct Block {
    const InstanceConfig& config;
    const RateConfig& rate;
    const Params& params;  // committed
    const CallInput& call;
    // These three outlive the block.
    ContentSteering& steering;
    float& leveler_weight_floor;  // from the content analysis, or kNoWeightFloor
    Meters& meters;

    // Work memory of any contents. A stage carves from a copy, so the next one has it all again.
    zep::Carver scratch;

    nuv_tvox_block_record signal{};
    BlockPlan plan{};
    GainBudget budget{};

    // Left and right as they came in; filled when the plan needs them.
    nuv_tvox_band_buffer stereo_snapshot{};
    // The first hybrid band above the bass that was moved to the LFE; 0 without bass extraction.
    unsigned first_full_band = 0;
    // The broadband gain, as a level, that the levelling stage gave the signal.
    float levelling_gain = 0;
    // By how much the process optimizer lowered its gains; the tail makes up for it.
    float optimizer_offset = 0;
    WooferRouting woofer{};
    VisualiserInput visualiser{};
};

}  // namespace nuv
