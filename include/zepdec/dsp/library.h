// Small services of the DSP library: initialisation, the half-power function and tick counts.
// All of them may be called from any thread.
#pragma once

#include <stdint.h>

#include "zepdec/export.h"

// Returns 0. The library has no state to set up.
ZEP_API int32_t TQS_dsplib_init(void);

// 0.5^(x / 32768). Only the low 15 bits of x count.
ZEP_API float TQS_Lpow05I16(int32_t x);

// Arithmetic modulo 2^64 on the readings of a profiling clock. None of these reads a clock.
typedef uint64_t tqs_ticks;

ZEP_API void TQS_time_reset(tqs_ticks* ticks);
ZEP_API tqs_ticks TQS_time_add(tqs_ticks a, tqs_ticks b);
ZEP_API tqs_ticks TQS_time_sub(tqs_ticks a, tqs_ticks b);
// Infinite or NaN for a divisor of 0.
ZEP_API double TQS_time_div(tqs_ticks ticks, uint32_t divisor);
// 1 when a < b, else 0.
ZEP_API int32_t TQS_time_lt(tqs_ticks a, tqs_ticks b);
// These two do nothing.
ZEP_API void TQS_time_init(void* unused);
ZEP_API void TQS_time_end(void);
