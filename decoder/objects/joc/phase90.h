// Delays one channel's QMF slots by ten slots and, on request, turns their phase by 90 degrees.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoder/objects/joc/dimensions.h"

namespace omc {

struct ph90_ctx;

inline constexpr uint32_t kPhaseDelaySlots = 10;

enum class PhaseTurn : int32_t { lag = -1, none = 0, lead = 1 };

void zep_omc_int_ph90_qmf_query_mem(size_t& static_size, size_t& scratch_size);
// Starts from silence.
void zep_omc_int_ph90_qmf_init(ph90_ctx*& handle, void* memory);
// At most 24 slots, in place. The turn may change from call to call.
void zep_omc_int_ph90_qmf_process(ph90_ctx& filter, QmfChannel slots, uint32_t count,
                                  PhaseTurn turn);

constexpr uint32_t zep_omc_int_ph90_qmf_get_delay_slots()
{
    return kPhaseDelaySlots;
}

}  // namespace omc
