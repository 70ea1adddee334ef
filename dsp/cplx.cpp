#include "dsp/cplx.h"

// The libraries read a complex vector as interleaved floats.
static_assert(sizeof(tqs_cplx) == 2 * sizeof(float) && alignof(tqs_cplx) == alignof(float));
