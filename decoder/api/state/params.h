// The parameters as the caller last set them; zepdec/decoder/parameters.h says what they mean.
#pragma once

#include <array>

#include "zepdec/decoder/parameters.h"

namespace omc {

struct OutputParams {
    int out_mode = ZEPI_OMC_OUTMODE_LT_RT;
    int lfe_on = 0;
    int drc_mode = 2;
    int stereo_mode = 0;
    int dual_mono_mode = 0;
    int cut_scale = 100;
    int boost_scale = 100;
    int output_scale = 100;
    int band_limit = 0;
    int drc_off = 0;
    int decorr = 1;
};

inline constexpr int kNoProgram = -1;
// The decorrelator mode that leaves the bed of an object stream alone.
inline constexpr int kDecorrelateUnlessBed = 2;

struct omc_params {
    int process_mode = ZEPI_OMC_MODE_DECODE_AND_CONVERT;
    int conceal = 1;
    int concealment_limit = -1;
    int error_frame = 1;
    int assoc_select = 1;
    int dual_input = 0;
    int pcm_protection = 1;
    int watch = 0;
    int watch_substream = 0;
    int watch_strmtyp = 0;
    int mix_balance = 0;
    int mix_associated = 0;
    int force_downmix = 0;
    std::array<OutputParams, ZEPI_OMC_MAX_OUTPUTS> outputs{};

    // Whether the back ends write to the caller's PCM outputs.
    bool decodes_channels() const
    {
        return process_mode == ZEPI_OMC_MODE_DECODE ||
               process_mode == ZEPI_OMC_MODE_DECODE_AND_CONVERT;
    }
};

inline void zep_omc_int_omc_initparams(omc_params& params)
{
    params = {};
}

}  // namespace omc
