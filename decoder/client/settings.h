// Gives the decoder the client's defaults, and later what the caller asks for.
#pragma once

#include "decoder/client/context.h"

namespace omc {

void initexecparams(ZepdecContext& context);

inline void initsubparams(zepdec_sub_params& params)
{
    params = {};
}

// These return OK or the first result of the decoder that is not.
int32_t setsubparams(ZepdecContext& context);
// Runs when a time slice is complete and not yet decoded, so it can go by that slice's layout.
int32_t configDecoder(ZepdecContext& context, const ZepdecConfig& config);

}  // namespace omc
