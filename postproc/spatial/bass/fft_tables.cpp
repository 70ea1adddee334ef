/*
 * Builds the constants of the FFT variant at compile time: the analysis window, the phase ramp,
 * one configuration for each of the two filterbanks, and the roll-off gains by rate family, slope
 * and harmonic. The two functions at the end just select among them. What they return refers to
 * static data, so a caller may keep it and owns nothing.
 */
#include "postproc/spatial/bass/fft_tables.h"

#include "common/const_math.h"
#include "dsp/cplx.h"

namespace nuv {
namespace {

namespace ct = zep::ct;

// The peak and these outermost values are fixed; the curve between them is our own design, a
// raised sine up and a cosine down.
constexpr double kWindowPeak = 1.2882166;
constexpr std::array<double, 3> kWindowHead{0.0102748, 0.0174201, 0.021615};
constexpr std::array<double, 2> kWindowTail{0.141019, 0.0679051};
constexpr int kWindowHeadEnd = kWindowHead.size() - 1;
constexpr int kWindowTailStart = kBassWindowLength - kWindowTail.size();

// On a pedestal that makes it meet the head.
constexpr double window_rise(int index)
{
    // 0 at the peak, index 43, where the curve therefore equals kWindowPeak. At index 2 the
    // quotient below is 1, which takes off the whole depth and leaves the last head value,
    // 0.021615.
    const auto shortfall = [](int at) { return 1 + ct::cos_pi(double(at) / kBassWindowPeak); };
    const double depth = kWindowPeak - kWindowHead.back();
    return kWindowPeak - depth * shortfall(index) / shortfall(kWindowHeadEnd);
}

// Raised to the power that makes it meet the tail.
constexpr double window_fall(int index)
{
    // A quarter of a cosine, 1 at index 43 and 0 at index 64, one past the window's end, so its
    // logarithm at the start of the tail is finite.
    const auto cosine = [](int at) {
        return ct::cos_pi(0.5 * (at - kBassWindowPeak) / (kBassWindowLength - kBassWindowPeak));
    };
    // At index 62 the cosine is about 0.149 and the value to meet is about 0.109 of the peak,
    // which gives a power of about 1.16.
    const double power =
        ct::log2(kWindowTail.front() / kWindowPeak) / ct::log2(cosine(kWindowTailStart));
    return kWindowPeak * ct::pow(cosine(index), power);
}

// Indices 0 to 2 come from the head, 3 to 43 from the rise, 44 to 61 from the fall, and 62 and 63
// from the tail.
constexpr auto kWindow = ct::table<float, kBassWindowLength>([](int index) {
    if (index <= kWindowHeadEnd) return kWindowHead[size_t(index)];
    if (index >= kWindowTailStart) return kWindowTail[size_t(index - kWindowTailStart)];
    return index <= kBassWindowPeak ? window_rise(index) : window_fall(index);
});

// A delay of two and a half slots.
constexpr auto kPhaseRamp = ct::table<tqs_cplx, kHarmonicBins>([](int index) {
    // Bin b turns by 2.5 * b / 32 of a full turn, written here in half turns. Index 8 is bin 0 and
    // stays as it is; index 16 is bin 8 and turns by -1.25 half turns.
    return tqs::phasor(-5.0 * (index + kFirstHarmonicBin) / kBassSynthesisFftLength);
});

// What depends on the filterbank. Rotations are in half turns.
struct FilterbankFit {
    double input_rotation;
    // Both sets of weights start at kFirstCrossoverBin and cover bins 8 to 23. Outside these a
    // band takes its bins at full weight.
    std::array<float, kCrossoverBins> band0_weights;
    double band0_rotation;
    std::array<float, kCrossoverBins> band1_weights;
    double band1_rotation;
};

constexpr nuv_tvox_vbass1_config make_config(const FilterbankFit& fit)
{
    // The norms equal the square root of 8 / order for orders 2, 3 and 4. Each band takes 32
    // consecutive bins, one full inverse transform: -8 to 23 for band 0 and 8 to 39 for band 1.
    return {.window = kWindow,
            .harmonic_norm = {2.0f, 1.6329932f, 1.4142135f},
            .synthesis_window = {0.0480162f, 0.510715f, 0.866122f, 0.850693f, 0.50054f, 0.118604f,
                                 -0.0334597f, 0.00121333f},
            .phase_ramp = kPhaseRamp,
            .input_rotation = tqs::phasor(fit.input_rotation),
            .bands = {{{kFirstHarmonicBin, fit.band0_weights, tqs::phasor(fit.band0_rotation)},
                       {kFirstCrossoverBin, fit.band1_weights, tqs::phasor(fit.band1_rotation)}}}};
}

constexpr nuv_tvox_vbass1_config kLegacyConfig = make_config({
    .input_rotation = -0.75,
    .band0_weights = {0.99971f, 1, 0.99894f, 0.99249f, 0.97526f, 0.94148f, 0.88643f, 0.80778f,
                      0.7067f, 0.58832f, 0.46132f, 0.33649f, 0.22465f, 0.13419f, 0.069219f,
                      0.028536f},
    .band0_rotation = 0.75,
    .band1_weights = {0.0063468f, 0.029008f, 0.069842f, 0.13484f, 0.22518f, 0.33685f, 0.46151f,
                      0.5884f, 0.7067f, 0.80768f, 0.88607f, 0.94047f, 0.97288f, 0.9876f, 0.98983f,
                      0.98431f},
    .band1_rotation = -0.25,
});

// Here the crossover is symmetric about bin 16: from its second weight on, band 1 repeats the
// weights of band 0 in reverse order.
constexpr nuv_tvox_vbass1_config kPlainConfig = make_config({
    .input_rotation = 0.75,
    .band0_weights = {0.99419f, 0.99428f, 0.99405f, 0.99184f, 0.98415f, 0.96553f, 0.92949f,
                      0.87067f, 0.78738f, 0.68309f, 0.56581f, 0.44567f, 0.33215f, 0.23268f,
                      0.15301f, 0.098553f},
    .band0_rotation = -0.75,
    .band1_weights = {0.077852f, 0.098553f, 0.15301f, 0.23268f, 0.33215f, 0.44567f, 0.56581f,
                      0.68309f, 0.78738f, 0.87067f, 0.92949f, 0.96553f, 0.98415f, 0.99184f,
                      0.99405f, 0.99428f},
    .band1_rotation = 1,
});

// Slopes -1 to -3. Slope 0 needs no table.
constexpr size_t kSlopes = 3;
constexpr std::array<int, kRateFamilies> kRolloffStartBins{14, 15, 21};

// The 2nd harmonic falls by `slope` dB per octave and the 4th twice as fast. That the 3rd lies
// half way between them is our own design.
constexpr HarmonicRolloffs make_rolloffs(int start_bin, int slope)
{
    // Long enough to reach bin 39 from the lowest start, bin 14. With a later start the last
    // entries lie beyond bin 39.
    constexpr size_t kLength = nuv_tvox_vbass1_rolloff{}.gains.size();
    return ct::table<nuv_tvox_vbass1_rolloff, kHarmonicOrders>([=](int harmonic) {
        // A slope of -2 gives -2, -3 and -4 dB per octave for orders 2, 3 and 4.
        const double db_per_octave = slope * (harmonic + int{kLowestHarmonic}) / 2.0;
        const auto gain = [=](int index) {
            // The curve is 0 dB one bin before the start, so the first entry already attenuates:
            // from bin 14 at -3 dB per octave it is -3 * log2(14 / 13), about -0.32 dB. The 1.0
            // keeps the division from being an integer one.
            return ct::db_to_gain(db_per_octave *
                                  ct::log2((start_bin + index) / (start_bin - 1.0)));
        };
        return nuv_tvox_vbass1_rolloff{start_bin, ct::table<float, kLength>(gain)};
    });
}

constexpr auto kRolloffs =
    ct::table<std::array<HarmonicRolloffs, kSlopes>, kRateFamilies>([](size_t family) {
        return ct::table<HarmonicRolloffs, kSlopes>(
            [=](int index) { return make_rolloffs(kRolloffStartBins[family], -1 - index); });
    });

}  // namespace

const nuv_tvox_vbass1_config& vbass_fft_tables(const RateConfig& rate)
{
    return rate.legacy_filterbank ? kLegacyConfig : kPlainConfig;
}

const HarmonicRolloffs* fft_bass_rolloffs(const RateConfig& rate, int32_t slope)
{
    if (slope == 0) return nullptr;
    // Undoes the mapping used to build the table: slope -1 is entry 0 and slope -3 is entry 2.
    return &kRolloffs[rate.family_index()][static_cast<size_t>(-1 - slope)];
}

}  // namespace nuv
