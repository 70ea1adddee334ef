// From the values of an OAMD record back to their codes.
#pragma once

#include <array>
#include <cstdint>

namespace omc {

// x (left to right), y (front to back) and z (ear level to ceiling, signed), in Q15.
using OamdPosition = std::array<int16_t, 3>;
// Signed steps along the same axes.
using PositionCodes = std::array<int32_t, 3>;

enum Axis : uint32_t { kAxisX, kAxisY, kAxisZ };

// Sign (-1 or 1) and magnitude of a value held within -32767..32767.
void zep_omc_int_oamdi_get_smag_Q15(int32_t value, uint32_t& magnitude, int32_t& sign);

// Three roundings of a Q15 fraction to a number of steps.
int32_t zep_omc_int_oamdi_truncate_from_Q15(int32_t value, uint32_t steps);
int32_t zep_omc_int_oamdi_round_from_Q15_away_from_zero(int32_t value, uint32_t steps);
int32_t zep_omc_int_oamdi_round_from_Q15_away_from_half(int32_t value, uint32_t steps);

// Returns the magnitude of the z code.
uint32_t zep_omc_int_oamdi_get_signed_pos_codes(const OamdPosition& position, PositionCodes& codes);

// Also what the codes leave over, in quarters of a step.
void zep_omc_int_oamdi_position_codes_get(const OamdPosition& position, PositionCodes& codes,
                                          PositionCodes& fine_offsets);

// The amount whose left and right sources come nearest to lying `decibels` above the centre.
int16_t zep_omc_int_oamdi_object_divergence_from_lr_c_db(int32_t decibels);

// The code 1..63 nearest to a divergence amount.
uint32_t nearest_divergence_code(int32_t amount);

}  // namespace omc
