// Tells the decorrelator when the coupling channel is stationary and tonal, where its dither would
// be heard.
#pragma once

#include <cstdint>

#include "decoder/core/frontend/records/channel_block.h"
#include "decoder/core/frontend/records/decorr_link.h"

namespace omc {

// Judges, with hysteresis, the roughness of D15 exponents that last for a whole frame.
void zep_omc_int_decorr_exm_stationarity_control(decorr_link& link, const int16_t* exponents,
                                                 bool enable, int expstr, BinRange bins);

inline void zep_omc_int_decorr_chn_set_statoinarity_detection(decorr_link& link, bool enabled)
{
    link.detection_enabled = enabled;
}

inline void zep_omc_int_decorr_chn_set_stationarity_flag(decorr_link& link, bool is_stationary)
{
    link.is_stationary = is_stationary;
}

}  // namespace omc
