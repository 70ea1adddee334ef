// What the tests of the primitives share.
#pragma once

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/measure.h"
#include "tests/support/signals.h"
#include "zepdec/dsp/forms.h"

namespace test {

inline constexpr size_t kBlock = TQS_BLOCK_LENGTH;
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// {value(0), ..., value(count - 1)}
template <class Value>
Signal tabulate(size_t count, Value value)
{
    Signal values;
    for (size_t i = 0; i < count; ++i) values.push_back(static_cast<float>(value(i)));
    return values;
}

// The signal after step(block) has worked in place on each of its blocks in turn.
template <class Step>
Signal by_blocks(Signal signal, Step step)
{
    for (size_t at = 0; at < signal.size(); at += kBlock) step(&signal[at]);
    return signal;
}

}  // namespace test
