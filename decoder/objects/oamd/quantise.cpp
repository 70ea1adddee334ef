/*
 * Turns Q15 positions and divergence amounts into integer codes. One shared helper scales a
 * position to a number of steps, first in whole steps and then in quarters, and the fine offsets
 * are the difference. Divergence uses a nearest-entry search over rising tables.
 */
#include "decoder/objects/oamd/quantise.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "decoder/objects/oamd/code_tables.h"

namespace omc {
namespace {

constexpr int kQ15Shift = 15;

PositionCodes quantise(const OamdPosition& position, uint32_t subdivisions)
{
    uint32_t height = 0;
    int32_t sign = 0;
    zep_omc_int_oamdi_get_smag_Q15(position[kAxisZ], height, sign);
    return {
        zep_omc_int_oamdi_round_from_Q15_away_from_half(position[kAxisX], kXySteps * subdivisions),
        zep_omc_int_oamdi_round_from_Q15_away_from_half(position[kAxisY], kXySteps * subdivisions),
        sign * zep_omc_int_oamdi_round_from_Q15_away_from_zero(height, kZSteps * subdivisions)};
}

// The nearest entry of a rising table from `first` on; a tie goes to the lower one.
uint32_t nearest_entry(std::span<const int16_t> table, uint32_t first, int64_t value)
{
    // Entry first + 1 is read at once, so the table needs at least two entries from `first` on.
    // Values beyond either end get the end entry.
    uint32_t below = first;
    while (below + 2 < table.size() && value > table[below + 1]) ++below;
    return value - table[below] > table[below + 1] - value ? below + 1 : below;
}

}  // namespace

void zep_omc_int_oamdi_get_smag_Q15(int32_t value, uint32_t& magnitude, int32_t& sign)
{
    magnitude = std::abs(std::clamp(value, -kQ15Max, kQ15Max));
    sign = value < 0 ? -1 : 1;
}

int32_t zep_omc_int_oamdi_truncate_from_Q15(int32_t value, uint32_t steps)
{
    // The + 1 lets full scale reach the last step: 32767 with 4 steps gives 32768 * 4 >> 15 = 4.
    return static_cast<int32_t>((std::clamp(value, 0, kQ15Max) + 1) * int64_t{steps} >> kQ15Shift);
}

int32_t zep_omc_int_oamdi_round_from_Q15_away_from_zero(int32_t value, uint32_t steps)
{
    // Ties round up, which is away from zero only for a magnitude, so quantise takes the sign off
    // first and puts it back afterwards.
    return static_cast<int32_t>((value * int64_t{steps} + kQ15Half) >> kQ15Shift);
}

int32_t zep_omc_int_oamdi_round_from_Q15_away_from_half(int32_t value, uint32_t steps)
{
    // Rounding the distance from the centre gives mirrored values mirrored codes: with 4 steps,
    // 12288 and 20480 both lie 1 away and become 1 and 3.
    const int64_t distance = (std::abs(int64_t{value} - kQ15Half) * steps + kQ15Half) >> kQ15Shift;
    return static_cast<int32_t>(steps / 2 + (value >= kQ15Half ? distance : -distance));
}

uint32_t zep_omc_int_oamdi_get_signed_pos_codes(const OamdPosition& position, PositionCodes& codes)
{
    codes = quantise(position, 1);
    return std::abs(codes[kAxisZ]);
}

// The parser takes each quarter for a fifth. Every position that it can produce still comes back
// as the offset it was made from.
void zep_omc_int_oamdi_position_codes_get(const OamdPosition& position, PositionCodes& codes,
                                          PositionCodes& fine_offsets)
{
    constexpr int32_t kQuarters = 4;
    zep_omc_int_oamdi_get_signed_pos_codes(position, codes);
    fine_offsets = quantise(position, kQuarters);
    // With 10 steps, a height of 0.33 gives code 3 and 13 quarters, which leaves 13 - 12 = 1.
    for (const Axis axis : {kAxisX, kAxisY, kAxisZ}) fine_offsets[axis] -= kQuarters * codes[axis];
}

int16_t zep_omc_int_oamdi_object_divergence_from_lr_c_db(int32_t decibels)
{
    const uint32_t code = nearest_entry(zep_omc_int_OAMDI_DIV_CODE_TO_LR_C_DB, 0, decibels);
    return zep_omc_int_OAMDI_DIV_CODE_TO_AMOUNT[code];
}

uint32_t nearest_divergence_code(int32_t amount)
{
    // The search starts at entry 1, so code 0 is never returned.
    return nearest_entry(zep_omc_int_OAMDI_DIV_CODE_TO_AMOUNT, 1, amount);
}

}  // namespace omc
