// The renderer's inner loop: one QMF slot of every object into every speaker.
#include <array>
#include <span>

#include "decoder/objects/render/renderer.h"
#include "dsp/cplx.h"
#include "dsp/simd.h"
#include "zepdec/dsp/complex_vector.h"

namespace omc {
namespace {

struct Feed {
    const float* samples;
    float gain;
};

// Sums `kCount` vectors from `offset` on, keeping the sums in registers across all feeds.
template <class V, size_t kCount>
ZEP_INLINE void mix_run(std::span<const Feed> feeds, size_t offset, float* out)
{
    constexpr size_t kWidth = simd::lanes<V>;
    V sums[kCount]{};
    for (const Feed& feed : feeds) {
        const V gain = simd::splat<V>(feed.gain);
        for (size_t i = 0; i < kCount; ++i) {
            sums[i] =
                simd::mul_add(simd::load<V>(feed.samples + offset + i * kWidth), gain, sums[i]);
        }
    }
    for (size_t i = 0; i < kCount; ++i) simd::store(out + offset + i * kWidth, sums[i]);
}

void mix(std::span<const Feed> feeds, size_t count, float* out)
{
    constexpr size_t kVectors = 8;  // enough independent sums to hide the adder's latency
    constexpr size_t kRun = kVectors * simd::kLanes;
    size_t done = 0;
    for (; done + kRun <= count; done += kRun) mix_run<simd::f32v, kVectors>(feeds, done, out);
    for (; done < count; ++done) mix_run<float, 1>(feeds, done, out);
}

}  // namespace

void zep_omc_int_fboar_rendering(const tqs_cplx* const* const* objects,
                                 const fboar_gain_matrix& gains, tqs_cplx* const* const* outputs,
                                 uint32_t slot, uint32_t bands)
{
    std::array<Feed, kMaxOamdObjects> feeds;
    for (uint32_t channel = 0; channel < gains.row_count; ++channel) {
        // An object plays on only a few speakers, so most of the matrix is zero.
        size_t audible = 0;
        for (uint32_t object = 0; object < gains.column_count; ++object) {
            const float gain = gains.rows[channel][object];
            feeds[audible] = {tqs::floats(objects[object][slot]), gain};
            audible += gain != 0;
        }
        mix({feeds.data(), audible}, 2 * size_t{bands}, tqs::floats(outputs[channel][slot]));
    }
    for (uint32_t channel = gains.row_count; channel < gains.row_capacity; ++channel) {
        tqs_CLzeroCLU_flex(outputs[channel][slot], bands);
    }
}

}  // namespace omc
