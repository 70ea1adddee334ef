// One complex value per hybrid band, and the vector arithmetic that the virtualizers do on them.
#pragma once

#include <array>

#include "dsp/simd.h"
#include "postproc/base/band_buffer.h"

namespace nuv {

// A filter or a slot of signal. The values beyond the hybrid bands are zero.
struct alignas(zep::kBufferAlignment) SlotVector : std::array<tqs_cplx, kHybridSlotStride> {};

inline constexpr unsigned kBinsPerVector = simd::kLanes / 2;

inline constexpr unsigned kEars = 2;  // left first
template <class T>
using PerEar = std::array<T, kEars>;

// The complex gains of neighbouring bins, arranged so that each use costs two multiplications.
class BinGains {
public:
    ZEP_INLINE explicit BinGains(const tqs_cplx* gains)
        : re_(simd::dup_re(simd::load(gains))), im_(-simd::conj(simd::dup_im(simd::load(gains))))
    {
    }

    ZEP_INLINE simd::f32v times(simd::f32v signal) const
    {
        return simd::mul_add(signal, re_, simd::swap_re_im(signal) * im_);
    }
    ZEP_INLINE void accumulate(simd::f32v& sum, simd::f32v signal) const
    {
        sum = simd::mul_add(signal, re_, simd::mul_add(simd::swap_re_im(signal), im_, sum));
    }

private:
    simd::f32v re_;
    simd::f32v im_;
};

// The real gains of neighbouring bins.
ZEP_INLINE simd::f32v real_gains(const tqs_cplx* gains)
{
    return simd::dup_re(simd::load(gains));
}

}  // namespace nuv
