// Times as exact fractions, so that frame grids of different rates can be laid over each other.
#pragma once

#include <cstdint>

namespace omc {

struct pym_time {
    int64_t numerator = 0;
    uint64_t denominator = 1;  // never 0
};

// Truncates toward zero, and saturates.
void zep_omc_int_pym_time_convert(pym_time& time, uint64_t denominator);

bool zep_omc_int_pym_time_lt(const pym_time& a, const pym_time& b);

inline bool zep_omc_int_pym_time_gt(const pym_time& a, const pym_time& b)
{
    return zep_omc_int_pym_time_lt(b, a);
}

inline bool zep_omc_int_pym_time_le(const pym_time& a, const pym_time& b)
{
    return !zep_omc_int_pym_time_lt(b, a);
}

inline bool zep_omc_int_pym_time_ge(const pym_time& a, const pym_time& b)
{
    return !zep_omc_int_pym_time_lt(a, b);
}

// The result is reduced. It is exact unless it overflows; then the operands lose precision, four
// bits at a time, until it fits.
void zep_omc_int_pym_time_add(pym_time& a, pym_time b);
void zep_omc_int_pym_time_subtract(pym_time& a, pym_time b);

// samples / rate; the count saturates.
pym_time time_of_samples(uint64_t samples, uint64_t rate);

}  // namespace omc
