// The mixer core: adds an associated program into the channel layout of the main program.
#pragma once

#include <cstdint>

#include "decoder/api/mixer/gains.h"
#include "zepdec/dsp/types.h"

namespace omc {

// Floats, whatever the data type says. There is a pointer for every slot up to the layout's last.
struct ms_mixer_buffer {
    tqs_buffer pcm{};
    uint32_t output_mode = 0;
    bool has_lfe = false;
};

enum class MixRamp : uint32_t {
    restart = 0,         // from the previous targets to the new ones
    finish_running = 1,  // a running ramp keeps its targets; without one, as jump
    jump = 2,
};

enum class MixResult : int32_t {
    ok = 0,
    bad_layout = -1,  // an output mode without a layout, or two layouts that do not go together
    bad_metadata = -2,
    bad_balance = -3,
    bad_output_mode = -4,
    data_types_differ = -5,
};

struct ms_mixer_ctx {
    bool first = true;  // the first call jumps to its gains
    uint32_t ramp_pos = 0;
    MixGains start;
    MixGains target;
};

struct MixRequest {
    ms_mixdata mixdata{};
    bool downmix = false;  // the main program has been downmixed
    int balance = 0;       // within kMaxMixBalance either way; positive favours the associated
    MixRamp ramp = MixRamp::restart;
};

constexpr uint32_t zep_omc_int_ms_mixer_query_mem()
{
    return sizeof(ms_mixer_ctx);
}

// The memory is 4-aligned.
ms_mixer_ctx* zep_omc_int_ms_mixer_open(void* memory);

// Writes `count` samples of each slot of the main layout; `out` may be the main buffer. Both
// associated programs are optional, and the second is added at a fixed gain. A refusal changes
// nothing.
MixResult zep_omc_int_ms_mixer_process(ms_mixer_ctx& mixer, const ms_mixer_buffer& main,
                                       const ms_mixer_buffer* associated,
                                       const ms_mixer_buffer* second_associated,
                                       const MixRequest& request, uint32_t count,
                                       const ms_mixer_buffer& out);

}  // namespace omc
