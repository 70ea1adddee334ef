// The last stage of a PCM output. In the DRC modes that add gain it runs the peak limiter; in the
// others it delays the output by as much, so that the timing does not depend on the mode.
#pragma once

#include "decoder/api/limiter/limiter.h"
#include "decoder/api/output/channels.h"

namespace omc {

// The window length of every limiter in the decoder, and with that their delay.
inline constexpr int kLimiterDelay = 32;

struct LimiterStage {
    qvlim_ctx* limiter = nullptr;
    ChannelStore<kLimiterDelay> delay;
};

// Works on the first `length` samples, a whole number of blocks. A change between a mode that
// limits and one that does not is cross-faded.
void zep_omc_int_apply_output_limiter(LimiterStage& stage, const omc_chan_desc& pcm, int length,
                                      int sample_rate, int drc_mode, int previous_drc_mode);

// Limits in place at the limiter's threshold. Does nothing and returns false if it refuses the
// format.
bool run_limiter(qvlim_ctx& limiter, const omc_chan_desc& pcm, int length, int sample_rate);

}  // namespace omc
