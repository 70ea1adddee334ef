// A short queue of OAMD records on a running clock, which says what is in force when.
//
// Ticks count from the start of the segment being rendered and are negative before it. A query
// that finds nothing returns false or 0 and leaves its outputs alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder/objects/oamd/record.h"
#include "decoder/objects/render/base/render_input.h"

namespace omc {

struct oamd_framer {
    struct Entry {
        int64_t origin = 0;  // the tick to which the record's own timing refers
        const oamdi_ctx* record = nullptr;
        void* storage = nullptr;
    };

    std::span<Entry> entries;  // oldest first
    uint32_t count = 0;
    oamdi_init_info limits;
    uint32_t window = 0;  // the age in ticks at which an entry is dropped
};

size_t zep_omc_int_oamd_framer_query_memory(const oamdi_init_info& limits, uint32_t capacity);
oamd_framer* zep_omc_int_oamd_framer_init(const oamdi_init_info& limits, uint32_t capacity,
                                          uint32_t window, void* memory);

// Stores and returns a copy. It replaces entries that are not older, and in a full queue the
// oldest.
const oamdi_ctx* zep_omc_int_oamd_framer_add(oamd_framer& framer, const oamdi_ctx& metadata,
                                             int32_t origin);

void zep_omc_int_oamd_framer_progress_time(oamd_framer& framer, uint32_t ticks);

// These two disregard metadata that is older than `window` at `tick`.

// Translates the update in force and returns its number of objects.
uint32_t zep_omc_int_oamd_framer_get_metadata(const oamd_framer& framer, int32_t tick,
                                              uint32_t window, uint32_t& remaining_ramp,
                                              uint32_t& ramp_duration, oari_prog_input& program,
                                              std::span<oari_obj_input> objects);
// Where the update in force started.
bool zep_omc_int_oamd_framer_last_update_sample(const oamd_framer& framer, int32_t tick,
                                                uint32_t window, int32_t& update_tick);

// The first tick from `tick` on at which a ramp ends or an update starts.
bool zep_omc_int_oamd_framer_get_next_gradient_change(const oamd_framer& framer, int32_t tick,
                                                      int32_t& change_tick);

}  // namespace omc
