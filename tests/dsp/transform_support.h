// What the FFT and DCT tests share: awkward buffers, and the DFT by its definition.
#pragma once

#include <algorithm>
#include <complex>
#include <numbers>
#include <vector>

#include "tests/support/guarded_memory.h"
#include "tests/support/measure.h"
#include "tests/support/signals.h"
#include "zepdec/dsp/types.h"

namespace test {

// Guarded floats with no more than float alignment; NaN unless given values.
class TransformBuffer {
public:
    explicit TransformBuffer(size_t count) : memory_(count * sizeof(float), 0xFF, sizeof(float)) {}
    explicit TransformBuffer(Samples values) : TransformBuffer(values.size())
    {
        std::copy(values.begin(), values.end(), real());
    }

    float* real() const { return memory_.data<float>(); }
    tqs_cplx* cplx() const { return memory_.data<tqs_cplx>(); }
    Signal values() const { return {real(), real() + memory_.size() / sizeof(float)}; }

private:
    GuardedMemory memory_;
};

// The largest error, relative to the largest expected value.
inline double relative_error(const TransformBuffer& actual, Samples expected)
{
    return max_difference(actual.values(), expected) / peak(expected);
}

inline constexpr int kForward = -1;
inline constexpr int kInverse = 1;

// The unscaled DFT of interleaved complex values, in double precision. `sign` is the exponent's.
inline Signal reference_dft(Samples in, int sign)
{
    const size_t n = in.size() / 2;
    std::vector<std::complex<double>> root_storage(n);
    std::complex<double>* const roots = root_storage.data();
    for (size_t i = 0; i < n; ++i)
        roots[i] = std::polar(1.0, sign * 2 * std::numbers::pi * double(i) / double(n));

    const float* const values = in.data();
    Signal out;
    for (size_t bin = 0; bin < n; ++bin) {
        double re = 0;
        double im = 0;
        for (size_t i = 0, turn = 0; i < n; ++i, turn += turn + bin < n ? bin : bin - n) {
            re += values[2 * i] * roots[turn].real() - values[2 * i + 1] * roots[turn].imag();
            im += values[2 * i] * roots[turn].imag() + values[2 * i + 1] * roots[turn].real();
        }
        out.insert(out.end(), {float(re), float(im)});
    }
    return out;
}

}  // namespace test
