// audfrm(), which lies between the header and the first block of an E-AC-3 frame.
#pragma once

#include "decoder/core/frame/bsi.h"
#include "decoder/core/frontend/records/audio_frame.h"

namespace omc {

// Switches the frame-wide tools off; this is all that an AC-3 frame gets.
void zep_omc_int_afmd_frminit(audfrm_rec& audfrm);

// No value of any element is invalid by itself.
void zep_omc_int_afmd_unp(const bsi_info& bsi, bs_cursor& cursor, audfrm_rec& audfrm);

}  // namespace omc
