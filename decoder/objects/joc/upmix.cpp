#include "decoder/objects/joc/upmix.h"

#include <utility>

#include "dsp/simd.h"

namespace omc {
namespace {

using simd::f32v;

constexpr size_t kBandsPerVector = simd::kLanes / 2;

template <size_t kChannels>
constexpr size_t weight_offset(size_t band)
{
    return kChannels == kMinDownmixChannels ? joc_parband_offsets_5ch[band]
                                            : joc_parband_offsets_7ch[band];
}

// The weights of one channel's parameter bands from `first` on.
struct FixedWeights {
    const UpmixMatrix& matrix;

    ZEP_INLINE f32v operator()(size_t channel, size_t first) const
    {
        return simd::load(&matrix[channel][first]);
    }
};

struct BlendedWeights {
    FixedWeights from;
    FixedWeights to;
    float weight;

    ZEP_INLINE f32v operator()(size_t channel, size_t first) const
    {
        return from(channel, first) * (1 - weight) + to(channel, first) * weight;
    }
};

// One vector of QMF bands. `rows` holds the matrix as vectors of parameter bands, by channel; the
// weights are a constant shuffle of one or two of those.
template <size_t kChannels, size_t kBand, class Rows>
ZEP_INLINE void mix_bands(const Rows& rows, const tqs_cplx* const* in, tqs_cplx* out)
{
    constexpr size_t kLow = weight_offset<kChannels>(kBand) / simd::kLanes;
    constexpr size_t kHigh = weight_offset<kChannels>(kBand + kBandsPerVector - 1) / simd::kLanes;
    const auto pick = [](size_t lane) {
        return weight_offset<kChannels>(kBand + lane / 2) - kLow * simd::kLanes;
    };
    const auto weights = [&](size_t channel) {
        return simd::shuffle(rows[kLow][channel], rows[kHigh][channel], pick);
    };
    f32v sum = weights(0) * simd::load(in[0] + kBand);
    for (size_t channel = 1; channel < kChannels; ++channel) {
        sum = simd::mul_add(weights(channel), simd::load(in[channel] + kBand), sum);
    }
    simd::store(out + kBand, sum * kQmfHeadroom);
}

template <size_t kChannels, class Weights, size_t... kVector>
void mix(const Weights& weights, const tqs_cplx* const* in, tqs_cplx* out,
         std::index_sequence<kVector...>)
{
    constexpr size_t kRowVectors = std::tuple_size_v<BandWeights> / simd::kLanes;
    f32v rows[kRowVectors][kChannels];
    const tqs_cplx* inputs[kChannels];  // a copy that the stores cannot alias
    for (size_t channel = 0; channel < kChannels; ++channel) {
        inputs[channel] = in[channel];
        for (size_t i = 0; i < kRowVectors; ++i) {
            rows[i][channel] = weights(channel, i * simd::kLanes);
        }
    }
    (mix_bands<kChannels, kVector * kBandsPerVector>(rows, inputs, out), ...);
}

template <class Weights>
void mix(uint32_t channels, const Weights& weights, const tqs_cplx* const* in, tqs_cplx* out)
{
    constexpr std::make_index_sequence<kQmfBands / kBandsPerVector> kVectors;
    if (channels == kMinDownmixChannels) mix<kMinDownmixChannels>(weights, in, out, kVectors);
    if (channels == kMaxDownmixChannels) mix<kMaxDownmixChannels>(weights, in, out, kVectors);
}

}  // namespace

void zep_omc_int_mult_UM(uint32_t channels, const UpmixMatrix& matrix, const tqs_cplx* const* in,
                         tqs_cplx* out)
{
    mix(channels, FixedWeights{matrix}, in, out);
}

void zep_omc_int_interpol_mult_UM(uint32_t channels, const UpmixMatrix& from, const UpmixMatrix& to,
                                  const tqs_cplx* const* in, tqs_cplx* out, float weight)
{
    mix(channels, BlendedWeights{{from}, {to}, weight}, in, out);
}

}  // namespace omc
