// What the sample-by-sample block primitives are made of.
#pragma once

#include <cmath>
#include <cstddef>

#include "zepdec/dsp/forms.h"

namespace tqs {

template <class T>
struct Term {
    T coefficient;
    T value;
};

// The first product rounded, then each further one added by an fma. The order of the terms fixes
// the last bits, and callers may rely on those.
template <class T = float, size_t Count>
T chain(const Term<T> (&terms)[Count])
{
    T sum = terms[0].coefficient * terms[0].value;
    for (size_t i = 1; i < Count; ++i) sum = std::fma(terms[i].coefficient, terms[i].value, sum);
    return sum;
}

// out[i] = step(state, in[i]) over a block, with the state held in registers meanwhile.
template <class State, class Step>
void run_block(float* out, const float* in, State* stored, Step step)
{
    State state = *stored;
    for (size_t i = 0; i < TQS_BLOCK_LENGTH; ++i) out[i] = static_cast<float>(step(state, in[i]));
    *stored = state;
}

}  // namespace tqs
