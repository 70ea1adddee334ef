#include "postproc/spatial/bass/fft_harmonics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/cplx.h"
#include "dsp/fft/pair_selection.h"

namespace nuv {
namespace {

// An eighth of a turn for each multiplication of the phase.
constexpr std::array<tqs_cplx, kHarmonicOrders> kHarmonicRotations{
    tqs::phasor(0.25), tqs::phasor(0.5), tqs::phasor(0.75)};

// Zero for a value too small to have a phase.
tqs_cplx unit_phasor(tqs_cplx value)
{
    const float size = std::max(std::abs(value.re), std::abs(value.im));
    if (!(size > std::numeric_limits<float>::epsilon())) return {};
    const double power = double{value.re} * value.re + double{value.im} * value.im;
    return value * std::sqrt(1 / static_cast<float>(power));
}

// The same magnitude at `order` times the phase.
tqs_cplx multiply_phase(tqs_cplx value, int order)
{
    const tqs_cplx phasor = unit_phasor(value);
    for (int factor = 1; factor < order; ++factor) value = value * phasor;
    return value;
}

// Three times the phase at a third of the way from one bin to its neighbour.
tqs_cplx triple_phase_between(tqs_cplx near, tqs_cplx far)
{
    const float power = tqs::power(near) * tqs::power(near) * tqs::power(far);
    if (!(power >= std::numeric_limits<float>::min())) return {};
    return near * near * far * std::pow(power, -1.0f / 3);
}

// What the harmonic of `order` puts into harmonic bin `side` * `bin`.
tqs_cplx transpose(const BassSpectrum& spectrum, int order, int side, int bin)
{
    const int source = bin * kAnalysisBinsPerHarmonicBin / order;
    const tqs_cplx inner = spectrum[side * source];
    const tqs_cplx outer = spectrum[side * (source + 1)];
    // Only the third harmonic can fall between two analysis bins.
    switch (bin * kAnalysisBinsPerHarmonicBin % order) {
        case 0: return multiply_phase(inner, order);
        case 1: return triple_phase_between(inner, outer);
        default: return triple_phase_between(outer, inner);
    }
}

// The table begins where the roll-off does, or at the harmonic's first bin if that is higher.
float rolloff_gain(const nuv_tvox_vbass1_rolloff& rolloff, int first_bin, int bin)
{
    if (bin < rolloff.start_bin) return 1;
    return rolloff.gains[static_cast<size_t>(bin - std::max(rolloff.start_bin, first_bin))];
}

void add_harmonic(const nuv_tvox_vbass1_config& config, const nuv_tvox_vbass1_params& params,
                  unsigned harmonic, const BassSpectrum& spectrum, HarmonicSpectrum& harmonics)
{
    const auto order = static_cast<int>(harmonic + kLowestHarmonic);
    const int first = params.first_source_bin * order / kAnalysisBinsPerHarmonicBin;
    const int last = params.last_source_bin * order / kAnalysisBinsPerHarmonicBin;
    const float gain = params.harmonic_gains[harmonic] * config.harmonic_norm[harmonic];

    // The lowest source frequency keeps `first` above bin 0, which both sides would fill.
    for (const int side : {1, -1}) {
        const int reach = side > 0 ? kLastHarmonicBin : -kFirstHarmonicBin;
        for (int bin = first; bin <= std::min(last, reach); ++bin) {
            const float rolloff =
                params.rolloffs ? rolloff_gain((*params.rolloffs)[harmonic], first, bin) : 1;
            harmonics[side * bin] += transpose(spectrum, order, side, bin) *
                                     kHarmonicRotations[harmonic] * (gain * rolloff);
        }
    }
}

void synthesise_band(const nuv_tvox_vbass1_config& config, const BassSynthesisBand& band,
                     HarmonicSpectrum& harmonics, const tqs_fft_pair* inverse_fft, tqs_cplx* out)
{
    alignas(zep::kBufferAlignment) std::array<tqs_cplx, kBassSynthesisFftLength> bins;
    for (int bin = band.first_bin; bin < band.first_bin + kBassSynthesisFftLength; ++bin) {
        const auto crossover_bin = static_cast<size_t>(bin - kFirstCrossoverBin);
        const float weight = crossover_bin < kCrossoverBins ? band.crossover[crossover_bin] : 1;
        bins[static_cast<size_t>(bin) % bins.size()] = harmonics[bin] * weight;
    }

    alignas(zep::kBufferAlignment) std::array<tqs_cplx, kBassSynthesisFftLength> samples;
    tqs::inverse_fft(inverse_fft, samples.data(), bins.data(), kBassSynthesisFftLength);
    for (unsigned slot = 0; slot < kBassSynthesisLength; ++slot) {
        out[slot] += samples[slot] * band.rotation * config.synthesis_window[slot];
    }
}

}  // namespace

void NUV_TVOX_PVT_vbass1_window(const nuv_tvox_vbass1_config& config,
                                std::span<const tqs_cplx, kBassWindowLength> samples,
                                const tqs_fft_pair* forward_fft, BassSpectrum& spectrum,
                                BassSpectrum& work)
{
    // With the window's peak at time 0, the bins around a tone all have its phase.
    work.values.fill({});
    for (size_t i = 0; i < samples.size(); ++i) {
        const size_t time = (i + kBassFftLength - kBassWindowPeak) % kBassFftLength;
        work.values[time] = samples[i] * config.window[i];
    }
    tqs::forward_fft_scaled(forward_fft, spectrum.values.data(), work.values.data(),
                            kBassFftLength);
}

HarmonicSpectrum NUV_TVOX_PVT_vbass1_gains(const nuv_tvox_vbass1_config& config,
                                           const nuv_tvox_vbass1_params& params,
                                           const BassSpectrum& spectrum)
{
    HarmonicSpectrum harmonics{};
    for (unsigned harmonic = params.mode; harmonic-- > 0;) {
        add_harmonic(config, params, harmonic, spectrum, harmonics);
    }
    return harmonics;
}

void NUV_TVOX_PVT_vbass1_spectrum_mul(const nuv_tvox_vbass1_config& config,
                                      HarmonicSpectrum& harmonics, unsigned slot,
                                      const tqs_fft_pair* inverse_fft, GeneratedBands& generated)
{
    for (size_t i = 0; i < kHarmonicBins; ++i) {
        harmonics.values[i] = harmonics.values[i] * config.phase_ramp[i];
    }
    for (unsigned band = 0; band < kGeneratedQmfBands; ++band) {
        synthesise_band(config, config.bands[band], harmonics, inverse_fft,
                        &generated[band][kGeneratedPast + slot]);
    }
}

}  // namespace nuv
