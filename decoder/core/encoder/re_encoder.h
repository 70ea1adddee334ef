// The re-encoder: turns the E-AC-3 frames that a front end decodes into AC-3 frames of 640 kbit/s,
// for a receiver that knows only those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder/core/encoder/frame_encoder.h"
#include "decoder/core/encoder/set_gathering.h"
#include "decoder/core/frame/instance_name.h"
#include "decoder/core/frontend/front_end.h"

namespace omc {

// The size of a frame at 32 kHz, which is the largest.
inline constexpr int kMaxAc3FrameWords = 1920;

// The size of the dynamic memory, which must be aligned to 32 bytes and holds nothing between runs.
inline constexpr size_t kBeeDynamicBytes = sizeof(bee_work);

struct bee_ctx {
    InstanceName name{};

    // The caller sets these before each run.
    bool enable = false;         // turning it on starts the gathering anew
    bool error_frame = false;    // a set that fails gives a frame with a bad crc1, not nothing
    std::span<uint16_t> output;  // kMaxAc3FrameWords; it need not be the same from run to run

    // The outcome of the last run.
    mcv_status status = kSetIdle;
    mcv_ready ready = kSetIncomplete;  // kSetFailed also when the encoding failed
    int frame_words = 0;               // written to `output`, in the word form of bs_cursor

    fed_ctx* fed = nullptr;
    void* dynamic_memory = nullptr;
    bool was_enabled = false;
    uint16_t skip_state = 1;
    ConversionSet set;
};

void zep_omc_int_BEE_open(bee_ctx& bee, fed_ctx& fed, const char* name, void* dynamic_memory);

// Takes the frame of the front end's last run. Call it after everything else that reads the front
// end: a complete set is rewritten in place. The result is kOk, an error of the gathering, or,
// unless an error frame takes its place, one of the encoding.
int zep_omc_int_BEE_run(bee_ctx& bee);

}  // namespace omc
