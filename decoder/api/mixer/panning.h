// Constant-power panning of a mono associated program round the speakers of the main layout.
#pragma once

#include <span>

#include "decoder/api/mixer/layouts.h"

namespace omc {

enum class PanScale { bitstream, transport };

// Steps in a full circle.
constexpr int pan_steps(PanScale scale)
{
    return scale == PanScale::bitstream ? 240 : 256;
}

// Linear, in steps of 2^-14. `pan` is below pan_steps().
PerMixSlot<float> pan_gains(int main_acmod, PanScale scale, int pan);

// Half the gain of a speaker, at each step of the arc that leads away from it to the next one.
using PanTable = std::span<const float>;
extern const PanTable zep_omc_int_msmix_zep_pan_CNTR_RGHT, zep_omc_int_msmix_pes_pan_CNTR_RGHT;
extern const PanTable zep_omc_int_msmix_zep_pan_LEFT_RGHT, zep_omc_int_msmix_pes_pan_LEFT_RGHT;
extern const PanTable zep_omc_int_msmix_zep_pan_RIGHT_MSUR, zep_omc_int_msmix_pes_pan_RIGHT_MSUR;
extern const PanTable zep_omc_int_msmix_zep_pan_RIGHT_RSUR_5_1,
    zep_omc_int_msmix_pes_pan_RIGHT_RSUR_5_1;
extern const PanTable zep_omc_int_msmix_zep_pan_RIGHT_RSUR_7_1,
    zep_omc_int_msmix_pes_pan_RIGHT_RSUR_7_1;
extern const PanTable zep_omc_int_msmix_zep_pan_RSUR_RAUX, zep_omc_int_msmix_pes_pan_RSUR_RAUX;
extern const PanTable zep_omc_int_msmix_zep_pan_RSUR_LSUR, zep_omc_int_msmix_pes_pan_RSUR_LSUR;
extern const PanTable zep_omc_int_msmix_zep_pan_RAUX_LAUX, zep_omc_int_msmix_pes_pan_RAUX_LAUX;

}  // namespace omc
