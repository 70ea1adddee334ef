/*
 * Builds the limiter's constant data at compile time and hands out pointers into it: one rising
 * ramp per sub-block length, and three smoothing poles per rate of sub-blocks. Both lookups return
 * null for what they do not list. The coefficient lookup asks the ramp lookup too, so a pair that
 * has coefficients also has a ramp.
 */
#include "postproc/core/output/limiter_tables.h"

#include <algorithm>

#include "common/const_math.h"

namespace nuv {
namespace {

template <size_t Length>
constexpr auto kRamp = zep::ct::table<float, Length>([](int i) {
    // The half-sample offset makes the ramp symmetric: entries i and Length - 1 - i are the sin^2
    // and cos^2 of one angle and add up to 1, apart from rounding.
    const double sine = zep::ct::sin_pi((i + 0.5) / (2 * Length));
    // At length 256 the last entry would round to 32768, so it is held at 32767.
    return std::min(zep::ct::round(32768 * sine * sine), 32767.0) / 32768;
});

struct Row {
    double sub_blocks_per_second;
    LimiterCoefficients coefficients;
};

// The three poles are in Q16.
constexpr Row row(double sub_blocks_per_second, int slow_attack, int slow_release, int release)
{
    constexpr double kOne = 65536;
    return {
        sub_blocks_per_second,
        {one_pole(slow_attack / kOne), one_pole(slow_release / kOne), one_pole(release / kOne)}};
}

// clang-format off
constexpr Row kRows[] = {
    row(6000,     65346, 65488, 64040), row(5512.5,   65330, 65484, 63908),
    row(4800,     65300, 65476, 63670), row(4410,     65278, 65472, 63508),
    row(3000,     65158, 65442, 62576), row(2756.25,  65124, 65432, 62318),
    row(2400,     65064, 65418, 61858), row(2205,     65022, 65408, 61542),
    row(2000,     64970, 65394, 61148), row(1600,     64830, 65358, 60096),
    row(1500,     64784, 65346, 59750), row(1378.125, 64718, 65330, 59264),
    row(1200,     64596, 65300, 58386), row(1102.5,   64514, 65278, 57792),
    row(1000,     64410, 65252, 57052), row(800,      64132, 65182, 55108),
    row(750,      64040, 65158, 54476), row(689.0625, 63908, 65126, 53592),
    row(600,      63670, 65064, 52016), row(500,      63304, 64970, 49668),
    row(375,      62576, 64784, 45282),
};
// clang-format on

constexpr uint32_t kRates[] = {192000, 176400, 96000, 88200, 64000, 48000, 44100, 32000, 24000};

}  // namespace

const float* NUV_TVOX_PVT_limiter_ramp_table(unsigned length)
{
    switch (length) {
        case 32: return kRamp<32>.data();
        case 40: return kRamp<40>.data();
        case 64: return kRamp<64>.data();
        case 128: return kRamp<128>.data();
        case 256: return kRamp<256>.data();
        default: return nullptr;
    }
}

const LimiterCoefficients* NUV_TVOX_PVT_limiter_coef_rows(uint32_t sample_rate, unsigned length)
{
    // A row alone is not enough: 500 sub-blocks of 32 samples would match 16000, which is not a
    // listed rate.
    const bool is_listed = std::count(std::begin(kRates), std::end(kRates), sample_rate) != 0;
    if (!is_listed || !NUV_TVOX_PVT_limiter_ramp_table(length)) return nullptr;
    for (const Row& candidate : kRows) {
        // Exact, as the fractions are sixteenths at the finest: 1378.125 * 32 is 44100, and the
        // same row serves 88200 with 64.
        if (candidate.sub_blocks_per_second * length == sample_rate) return &candidate.coefficients;
    }
    return nullptr;
}

}  // namespace nuv
