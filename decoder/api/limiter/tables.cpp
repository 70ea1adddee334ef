#include "decoder/api/limiter/tables.h"

#include <algorithm>

#include "common/const_math.h"

namespace omc {
namespace {

namespace ct = zep::ct;

constexpr float kQ15 = 32768;

template <size_t Length>
constexpr auto window()
{
    return ct::table<float, Length>([](int i) {
        const double sine = ct::sin_pi((i + 0.5) / (2 * Length));
        return std::min<double>(ct::round(kQ15 * sine * sine), kQ15 - 1) / kQ15;
    });
}

// For sub-blocks of 32 samples at 88.2 kHz these values hold in place of the rule.
constexpr LimiterCoefficients kTuned{32562 / kQ15, 206 / kQ15,   32716 / kQ15,
                                     52 / kQ15,    31159 / kQ15, 31953 / kQ15};

constexpr LimiterCoefficients coefficients(int length, int rate)
{
    if (length * 88200 == 32 * rate) return kTuned;
    const auto pole = [=](double half_life_ms) {
        const double step_ms = 1000.0 * length / rate;
        return static_cast<float>(ct::round(kQ15 * ct::exp2(-step_ms / half_life_ms))) / kQ15;
    };
    return {pole(40), 1 - pole(40), pole(160), 1 - pole(160), pole(5), pole(10)};
}

// For the highest `RateCount` rates.
template <int Length, size_t RateCount>
constexpr auto kRecords = ct::table<LimiterCoefficients, RateCount>([](int index) {
    return coefficients(Length, kLimiterRates[index]);
});

template <int Length, size_t RateCount = kLimiterRates.size()>
constexpr LimiterCoefficientTable coefficient_table()
{
    LimiterCoefficientTable table{};
    for (size_t i = 0; i < RateCount; ++i) table[i] = &kRecords<Length, RateCount>[i];
    return table;
}

}  // namespace

constexpr LimiterCoefficientTable zep_omc_int_ap_qvlim_coefs_32 = coefficient_table<32>();
constexpr LimiterCoefficientTable zep_omc_int_ap_qvlim_coefs_40 = coefficient_table<40>();
constexpr LimiterCoefficientTable zep_omc_int_ap_qvlim_coefs_64 = coefficient_table<64>();
constexpr LimiterCoefficientTable zep_omc_int_ap_qvlim_coefs_128 = coefficient_table<128, 6>();
constexpr LimiterCoefficientTable zep_omc_int_ap_qvlim_coefs_256 = coefficient_table<256, 3>();

constexpr std::array<float, 32> zep_omc_int_a_qvlim_win_32 = window<32>();
constexpr std::array<float, 40> zep_omc_int_a_qvlim_win_40 = window<40>();
constexpr std::array<float, 64> zep_omc_int_a_qvlim_win_64 = window<64>();
constexpr std::array<float, 128> zep_omc_int_a_qvlim_win_128 = window<128>();
constexpr std::array<float, 256> zep_omc_int_a_qvlim_win_256 = window<256>();

const LimiterWindow* find_limiter_window(uint32_t length)
{
    static constexpr LimiterWindow kWindows[]{
        {32, 3, zep_omc_int_a_qvlim_win_32.data(), &zep_omc_int_ap_qvlim_coefs_32},
        {40, 2, zep_omc_int_a_qvlim_win_40.data(), &zep_omc_int_ap_qvlim_coefs_40},
        {64, 1, zep_omc_int_a_qvlim_win_64.data(), &zep_omc_int_ap_qvlim_coefs_64},
        {128, 1, zep_omc_int_a_qvlim_win_128.data(), &zep_omc_int_ap_qvlim_coefs_128},
        {256, 1, zep_omc_int_a_qvlim_win_256.data(), &zep_omc_int_ap_qvlim_coefs_256},
    };
    for (const LimiterWindow& candidate : kWindows) {
        if (candidate.length == length) return &candidate;
    }
    return nullptr;
}

}  // namespace omc
