// The block-switched transform of ATSC A/52 (8.2.3, 7.9.4), summed directly in double precision.
#pragma once

#include <array>

namespace test {

// The coefficients of two short transforms are interleaved.
using Spectrum = std::array<double, 256>;
using TimeBlock = std::array<double, 256>;

// Sample 0..511 of the Kaiser-Bessel-derived window.
double transform_window(int index);

class ForwardMdct {
public:
    Spectrum next(const TimeBlock& samples, bool is_short);

private:
    TimeBlock previous_{};
};

// Gives back the input of ForwardMdct, one block later.
class InverseMdct {
public:
    TimeBlock next(const Spectrum& coefficients, bool is_short);

private:
    TimeBlock tail_{};
};

}  // namespace test
