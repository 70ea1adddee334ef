// The speaker gains of a dynamic object, from its position, zone, snap, divergence and size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder/objects/render/base/render_input.h"
#include "decoder/objects/render/base/trim.h"
#include "decoder/objects/render/panner/room_config.h"

namespace omc {

// Moves the middle of the room to the front or to the back: a straight line for each half.
struct BalanceWarp {
    float front_slope = 1;
    float front_offset = 0;
    float back_slope = 1;
    float back_offset = 0.5f;
};

struct obj_render_ctx {
    room_config_ctx* room = nullptr;
    BalanceWarp listener_balance;    // at ear level
    BalanceWarp top_bottom_balance;  // at the ceiling
    ProgramTrim trim;
    bool with_size = false;  // otherwise an extended object is panned as a point
};

size_t zep_omc_int_obj_render_query_memory(const speaker_config& layout, bool with_size);
size_t zep_omc_int_obj_render_query_scratch(bool with_size);
obj_render_ctx* zep_omc_int_obj_render_init(const speaker_config& layout, bool with_size,
                                            void* memory);

// The balances run from -16 (to the front) to 16 (to the back).
void zep_omc_int_obj_render_program_set(obj_render_ctx& panner, const ProgramTrim& trim,
                                        int32_t listener_balance, int32_t top_bottom_balance,
                                        bool warp);

// Writes one gain per speaker of the layout. `is_bed` marks a bed channel that lacks its speaker,
// which the balances leave alone; `width_only` goes to the size panner; `gain` is the object's Q12
// gain read as Q15.
void zep_omc_int_obj_render_process(const obj_render_ctx& panner, const oari_obj_input& object,
                                    bool is_bed, bool width_only, std::span<float> gains,
                                    void* scratch, float gain);

}  // namespace omc
