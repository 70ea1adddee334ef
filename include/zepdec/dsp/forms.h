// The conventions that all block, vector and complex-vector primitives share.
//
// Forms. An operation NAME has two entry points with the same arguments:
//     tqs_NAME_flex     any alignment and length
//     TQS_NAME_strict   every buffer 32-byte aligned, the length a multiple of 4
// They compute the same values unless the operation says otherwise.
//
// Names. The letters before the operation word name the result, those after it the arguments in
// order: L sample, S coefficient, BL block of samples, CL complex sample, CS complex coefficient,
// V one value per element, U unsigned count or shift, I signed shift or integer, N double.
//
// Arithmetic. Nothing is validated and nothing saturates; overflow gives infinity. fma(a, b, c) is
// a * b + c rounded once. maxNum and minNum are those of IEEE 754-2008: a NaN loses to a number and
// -0 is below +0. A shift s stands for the factor 2^s, which must lie in 2^-126..2^127.
//
// Memory and threads. An output may be the very buffer of an input of the same shape, but must not
// overlap it otherwise. The primitives keep nothing but what the caller hands them, so calls that
// write to different buffers may run at the same time.
#pragma once

#include <stdint.h>

#include "zepdec/language.h"

// The BL and blk_ operations take no length: they work on this many samples, oldest first.
ZEP_CONSTANT(uint32_t, TQS_BLOCK_LENGTH, 32);

// Declares both forms from the result type, the name and the parameters.
#define TQS_DECLARE_FORMS(result, name, ...)       \
    ZEP_API result tqs_##name##_flex(__VA_ARGS__); \
    ZEP_API result TQS_##name##_strict(__VA_ARGS__)
