// The vector measures whose two forms differ, each picking the strict one where it may. For the
// other primitives the flexible form is as fast and gives the same values: call that.
#pragma once

#include "dsp/primitives/forms.h"
#include "zepdec/dsp/vector.h"

namespace tqs {

inline float abs_max(const float* x, uint32_t n)
{
    return allows_strict(x, n) ? TQS_vec_Labs_maxLU_strict(x, n) : tqs_vec_Labs_maxLU_flex(x, n);
}

inline float sum_of_squares(const float* x, uint32_t n)
{
    return allows_strict(x, n) ? TQS_vec_Lsum_sqrLUU_strict(x, 0, n)
                               : tqs_vec_Lsum_sqrLUU_flex(x, 0, n);
}

}  // namespace tqs
