// Dynamic range control: one gain per program and block, from the stream's words and an output's
// controls.
#pragma once

#include "decoder/core/frame/bsi.h"
#include "decoder/core/frontend/records/channel_block.h"

namespace omc {

enum DrcMode : int {
    kDrcCustomUnnormalised = 0,  // scaled dynrng, no dialogue normalisation
    kDrcCustom = 1,              // scaled dynrng
    kDrcLine = 2,                // the same, but cuts in full when the downmix could overload
    kDrcHeavy = 3,               // this and the modes up to kDrcLastMode: compr, 11 dB louder
    kDrcLastMode = 7,
};

struct DrcControls {
    int mode = kDrcLine;
    bool is_off = false;  // dialogue normalisation and the output scale still apply
    // In percent.
    int output_scale = 100;
    int cut_scale = 100;
    int boost_scale = 100;
};

inline void zep_omc_int_drcd_copy(const DrcWord& previous, DrcWord& next)
{
    next.dynrng = previous.dynrng;
}

// Computes the gain of `word`. `must_attenuate` says that the downmix could overload.
void zep_omc_int_drcd_setup(bool must_attenuate, const DrcControls& controls,
                            const ProgramWords& program, DrcWord& word);

// Takes the headroom that the gain of `word` uses up out of a gain range.
void zep_omc_int_drcd_applygainrng(const DrcWord& word, int& gainrng);

}  // namespace omc
