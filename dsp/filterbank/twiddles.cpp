// The twiddle tables of the QMF and modulated banks. Angles are in half turns.
#include "common/const_math.h"
#include "dsp/groups.h"
#include "zepdec/dsp/modulated_filterbank.h"
#include "zepdec/dsp/qmf_tables.h"

namespace {

using tqs::twiddle_table;
using zep::ct::cos_pi;
using zep::ct::sin_pi;

// Entry q is {sin, cos} of q / (2 * Bands) half turns, both over `divisor`: with 8 bands, entry 4
// lies at 45 degrees and entry 0 is {0, 1 / divisor}. Bands must be a multiple of four, as an
// imaginary part sits four floats after its real part and a partial group would run past the
// table.
template <size_t Bands>
constexpr auto window_twiddles(double divisor)
{
    return twiddle_table<Bands>([=](double q) { return sin_pi(q / (2 * Bands)) / divisor; },
                                [=](double q) { return cos_pi(q / (2 * Bands)) / divisor; });
}

template <size_t Bands>
constexpr auto analysis_twiddles()
{
    // With 8 bands, entry 0 is {0, 1/16} here and {0, 1/2} in the synthesis table: the same
    // angles, scaled by 1 / Bands.
    return window_twiddles<Bands>(2 * Bands);
}

template <size_t Bands>
constexpr auto synthesis_twiddles()
{
    return window_twiddles<Bands>(2);
}

template <size_t Bands>
constexpr auto mini_twiddles()
{
    // The angle is the gap between (q + 0.5) / (2 * Bands) and (q + 0.5) / 128, so kStep is 7/128
    // for 8 bands and would be zero for 64.
    constexpr double kStep = (1.0 / Bands - 1.0 / 64) / 2;
    return twiddle_table<Bands>([](double q) { return sin_pi((q + 0.5) * kStep); },
                                [](double q) { return cos_pi((q + 0.5) * kStep); });
}

template <size_t Bands>
constexpr auto full_twiddles()
{
    // {sin, -cos} is the unit value at this angle times -j. With Bands / 2 entries the array holds
    // Bands floats, not twice as many.
    return twiddle_table<Bands / 2>([](double q) { return sin_pi((q + 0.5) / (2 * Bands)); },
                                    [](double q) { return -cos_pi((q + 0.5) / (2 * Bands)); });
}

template <size_t Bands>
constexpr auto mfb_twiddles(double offset)
{
    // {cos, -sin} is e^(-j angle); an offset of 0.5 puts the entries midway between those of
    // offset 0.
    return twiddle_table<Bands>([=](double q) { return cos_pi((q + offset) / (2 * Bands)); },
                                [=](double q) { return -sin_pi((q + offset) / (2 * Bands)); });
}

}  // namespace

constexpr std::array<float, 16> tqs_cos_8_full_scl = analysis_twiddles<8>();
constexpr std::array<float, 32> tqs_cos_16_full_scl = analysis_twiddles<16>();
constexpr std::array<float, 64> tqs_cos_32_full_scl = analysis_twiddles<32>();
constexpr std::array<float, 96> tqs_cos_48_full_scl = analysis_twiddles<48>();
constexpr std::array<float, 128> tqs_cos_64_full_scl = analysis_twiddles<64>();

constexpr std::array<float, 16> tqs_cos_8_full = synthesis_twiddles<8>();
constexpr std::array<float, 32> tqs_cos_16_full = synthesis_twiddles<16>();
constexpr std::array<float, 64> tqs_cos_32_full = synthesis_twiddles<32>();
constexpr std::array<float, 96> tqs_cos_48_full = synthesis_twiddles<48>();
constexpr std::array<float, 128> tqs_cos_64_full = synthesis_twiddles<64>();

constexpr std::array<float, 16> tqs_cos_8_ast_mini_twiddle = mini_twiddles<8>();
constexpr std::array<float, 32> tqs_cos_16_ast_mini_twiddle = mini_twiddles<16>();
constexpr std::array<float, 64> tqs_cos_32_ast_mini_twiddle = mini_twiddles<32>();
constexpr std::array<float, 96> tqs_cos_48_ast_mini_twiddle = mini_twiddles<48>();

constexpr std::array<float, 32> tqs_cos_32_full_twiddle = full_twiddles<32>();
constexpr std::array<float, 64> tqs_cos_64_full_twiddle = full_twiddles<64>();

constexpr std::array<float, 128> TQS_MFB_TWID64E = mfb_twiddles<64>(0.5);
constexpr std::array<float, 256> TQS_MFB_TWID128E = mfb_twiddles<128>(0.5);
constexpr std::array<float, 512> TQS_MFB_TWID256E = mfb_twiddles<256>(0.5);
constexpr std::array<float, 128> TQS_MFB_TWID64O = mfb_twiddles<64>(0);
