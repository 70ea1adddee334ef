// The object decoder's shorthands for the parameters of its JOC decoder.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "decoder/objects/joc/joc_decoder.h"
#include "decoder/objects/joc/sequence.h"

namespace omc {

inline void set_joc_param(jocdec_ctx& joc, JocParam id, uint32_t value)
{
    zep_omc_int_jocdec_set_param(joc, id, &value, sizeof value);
}

inline SequenceState sequence_state(const jocdec_ctx& joc)
{
    uint32_t state = 0;
    zep_omc_int_jocdec_get_param(joc, kJocParamSequenceState, &state, sizeof state);
    return static_cast<SequenceState>(state);
}

// The LFE and the objects before the first absent one.
inline uint32_t object_channel_count(const jocdec_ctx& joc)
{
    std::array<uint32_t, kMaxJocObjects> present{};
    zep_omc_int_jocdec_get_param(joc, kJocParamPresentFlags, present.data(), sizeof present);
    return 1 + static_cast<uint32_t>(std::ranges::find(present, 0u) - present.begin());
}

}  // namespace omc
