// Reading the configuration library's tunings, whose levels are in 1/16 dB.
#pragma once

#include <deccfg/nuv_param_cache.h>

namespace korva {

inline constexpr int kStepsPerDecibel = 16;

// The first value of `code`, 0 when the tuning has none.
inline int firstValue(const NuvParamCache& tuning, const char* code)
{
    int value = 0;
    if (const auto* entry = tuning.get(nuvParamCode(code))) entry->values.get(&value, 1);
    return value;
}

}  // namespace korva
