// From mixing metadata and the user's balance to the gains of the two programs.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/api/mixer/layouts.h"
#include "decoder/api/mixer/mixdata.h"

namespace omc {

// The lowest mutes the associated program and the highest the main one; between them it is in dB.
inline constexpr int kMaxMixBalance = 32;

// Decibels by channel scale code + 1.
inline constexpr std::array<int16_t, 17> zep_omc_int_msmixchscltab{
    0, -1, -2, -3, -4, -5, -6, -8, -10, -12, -14, -16, -19, -22, -25, -28, -999};

// One octave from 0.5 up, in 32 steps.
extern const std::array<float, 32> zep_omc_int_msmix_db_table;

// Linear, by slot of the main layout.
struct MixGains {
    PerMixSlot<float> main{};
    PerMixSlot<float> associated{};
};

struct MixSituation {
    int main_acmod;
    bool main_is_downmix;
    bool associated_is_mono;
    int balance;
};

bool is_valid(const ms_mixdata& mixdata);

// At balance 0 the programs keep the relation that the metadata asks for, the louder one at 0 dB.
MixGains target_gains(const ms_mixdata& mixdata, const MixSituation& situation);

}  // namespace omc
