// The transform window, and the overlap-add that turns transform values into samples.
#pragma once

#include <array>

#include "decoder/core/frame/format.h"

namespace omc {

// What a channel keeps from one block to the next: the middle half of its transform values.
inline constexpr int kOverlapLength = kBlockBins / 2;

// The rising half of the 512-point Kaiser-Bessel-derived window with alpha 5 (ATSC A/52, 7.9.4).
extern const std::array<float, kBlockBins> zep_omc_int_zep_window;

// The square of the falling half: the weight of the old gain in a cross-fade over one block.
extern const std::array<float, kBlockBins> zep_omc_int_window2interleaved_f;

// Writes a block of samples at half of full scale to `pcm`, which aliases neither input, and moves
// `delay` on. A `cur` of zeros plays out the previous block's tail and leaves `delay` empty.
void zep_omc_int_woad_decode(const float* cur, float* delay, float* pcm);

}  // namespace omc
