// Sub-band signals for the filterbank tests, and the tables of pointers that the banks take.
#pragma once

#include <complex>
#include <numbers>
#include <vector>

#include "dsp/cplx.h"
#include "tests/support/measure.h"
#include "tests/support/signals.h"

namespace test {

// One slot after the other, as interleaved real and imaginary parts.
using Slots = Signal;

inline std::complex<double> half_turns(double count)
{
    return std::polar(1.0, std::numbers::pi * count);
}

inline std::complex<double> value_at(const Slots& slots, size_t index)
{
    return {slots[2 * index], slots[2 * index + 1]};
}

inline void append(Slots& slots, std::complex<double> value)
{
    slots.push_back(static_cast<float>(value.real()));
    slots.push_back(static_cast<float>(value.imag()));
}

// Sample n of the `length` that end with slot `slot`; silence precedes the signal.
inline double windowed_sample(const Signal& signal, size_t bands, size_t slot, size_t length,
                              size_t n)
{
    const size_t end = (slot + 1) * bands;
    return end + n < length ? 0 : signal[end + n - length];
}

template <class T>
std::vector<T*> row_pointers(T* first, size_t rows, size_t row_length)
{
    std::vector<T*> pointers;
    for (size_t row = 0; row < rows; ++row) pointers.push_back(first + row * row_length);
    return pointers;
}

inline double relative_difference(Samples actual, Samples expected)
{
    return actual.size() == expected.size() ? max_difference(actual, expected) / peak(expected) : 1;
}

// The RMS of what `output` has besides the input, delayed and times `gain`, relative to the
// input's.
inline double round_trip_error(const Signal& output, const Signal& input, size_t delay,
                               double gain = 1)
{
    return from_db(error_db(after(output, delay), scaled(input, gain)));
}

}  // namespace test
