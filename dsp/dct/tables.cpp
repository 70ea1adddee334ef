#include "dsp/dct/tables.h"

#include "common/const_math.h"
#include "zepdec/dsp/dct_tables.h"

namespace {

// sin(pi k / 2N) for k = 0 .. N. Five of the seven kinds are a stretch of it, read up or down.
template <int N>
constexpr auto kQuarterWave = zep::ct::table<float, N + 1>([](int k) {
    return zep::ct::sin_pi(k / (2.0 * N));
});

template <int N>
constexpr std::array<float, N> sines_from(int first)
{
    return zep::ct::table<float, N>([=](int k) { return kQuarterWave<N>[first + k]; });
}

template <int N>
constexpr std::array<float, N> cosines_from(int first)
{
    return zep::ct::table<float, N>([=](int k) { return kQuarterWave<N>[N - first - k]; });
}

// The pre-modulation of the DCT-IV turns by a quarter step more, and halves.
template <int N>
constexpr std::array<float, N> premodulation(double (*wave)(double))
{
    return zep::ct::table<float, N>([=](int k) { return 0.5 * wave((4 * k + 1) / (8.0 * N)); });
}

}  // namespace

#define TABLE(N, name) constinit const std::array<float, N> tqs_dct_twiddle_table16_##name

#define DEFINE_SINE_TABLES(N)                               \
    TABLE(N, L##N) = sines_from<N>(0);                      \
    TABLE(N, L##N##_1) = premodulation<N>(zep::ct::sin_pi); \
    TABLE(N, L##N##_2) = premodulation<N>(zep::ct::cos_pi);
#define DEFINE_COSINE_TABLE(N) TABLE(N, L##N##_cos) = cosines_from<N>(0);
#define DEFINE_OTHER_TABLES(N)               \
    TABLE(N, rev_L##N) = cosines_from<N>(0); \
    TABLE(N, 1_L##N) = sines_from<N>(1);     \
    TABLE(N, rev_1_L##N) = cosines_from<N>(1);

TQS_DCT_SINE_LENGTHS(DEFINE_SINE_TABLES)
TQS_DCT_COSINE_LENGTHS(DEFINE_COSINE_TABLE)
TQS_DCT_ALL_LENGTHS(DEFINE_OTHER_TABLES)

#define SINE_TABLE_CASE(N) \
    case N: return tqs_dct_twiddle_table16_L##N.data();

const float* tqs::dct_sine_table(uint32_t n)
{
    switch (n) {
        TQS_DCT_SINE_LENGTHS(SINE_TABLE_CASE)
        default: return nullptr;
    }
}
