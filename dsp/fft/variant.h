// The choices that make four kernels out of one transform length.
#pragma once

namespace tqs::fft {

enum class Direction { forward, inverse };
enum class Scaling { unscaled, scaled };  // scaled: times 1 / N

}  // namespace tqs::fft

// NOLINTBEGIN(bugprone-macro-parentheses): `transform` names a template

// Defines the four kernels of length N in family r4 or r8 as calls of
// transform<N, Direction, Scaling>(out, in).
#define TQS_DEFINE_KERNELS(family, N, transform)                                   \
    TQS_DEFINE_KERNEL(TQS_##family##_fft_##N, transform, N, forward, unscaled)     \
    TQS_DEFINE_KERNEL(TQS_##family##_fft_##N##_s, transform, N, forward, scaled)   \
    TQS_DEFINE_KERNEL(TQS_##family##_inv_fft_##N, transform, N, inverse, unscaled) \
    TQS_DEFINE_KERNEL(TQS_##family##_inv_fft_##N##_s, transform, N, inverse, scaled)

#define TQS_DEFINE_KERNEL(name, transform, N, direction, scaling)                          \
    void name(tqs_cplx* out, tqs_cplx* in, int)                                            \
    {                                                                                      \
        transform<N, tqs::fft::Direction::direction, tqs::fft::Scaling::scaling>(out, in); \
    }

// Defines the four entry points of length N of the state interface as calls of
// transform<N, Direction, Scaling>(out, in, work).
#define TQS_DEFINE_ENTRY_POINTS(N, transform)                                    \
    TQS_DEFINE_ENTRY_POINT(tqs_fft_fwd_usc_##N, transform, N, forward, unscaled) \
    TQS_DEFINE_ENTRY_POINT(tqs_fft_fwd_scl_##N, transform, N, forward, scaled)   \
    TQS_DEFINE_ENTRY_POINT(tqs_fft_inv_usc_##N, transform, N, inverse, unscaled) \
    TQS_DEFINE_ENTRY_POINT(tqs_fft_inv_scl_##N, transform, N, inverse, scaled)

#define TQS_DEFINE_ENTRY_POINT(name, transform, N, direction, scaling)                           \
    void name(tqs_cplx* out, tqs_cplx* in, tqs_cplx* work)                                       \
    {                                                                                            \
        transform<N, tqs::fft::Direction::direction, tqs::fft::Scaling::scaling>(out, in, work); \
    }

// NOLINTEND(bugprone-macro-parentheses)
