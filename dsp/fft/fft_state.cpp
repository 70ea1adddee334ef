#include "zepdec/dsp/fft_state.h"

#include <algorithm>
#include <bit>

#include "common/carver.h"
#include "common/const_math.h"
#include "dsp/cplx.h"
#include "dsp/fft/half_spectrum.h"

#define FWD_SCL(N) tqs_fft_fwd_scl_##N,
#define FWD_USC(N) tqs_fft_fwd_usc_##N,
#define INV_SCL(N) tqs_fft_inv_scl_##N,
#define INV_USC(N) tqs_fft_inv_usc_##N,
const tqs_fft_entry_point tqs_fft_cplx_fwd_scl[] = {nullptr,
                                                    TQS_FFT_POWERS_OF_TWO_TO_2048(FWD_SCL)};
const tqs_fft_entry_point tqs_fft_cplx_fwd_usc[] = {nullptr,
                                                    TQS_FFT_POWERS_OF_TWO_TO_2048(FWD_USC)};
const tqs_fft_entry_point tqs_fft_cplx_inv_scl[] = {nullptr,
                                                    TQS_FFT_POWERS_OF_TWO_TO_2048(INV_SCL)};
const tqs_fft_entry_point tqs_fft_cplx_inv_usc[] = {nullptr,
                                                    TQS_FFT_POWERS_OF_TWO_TO_2048(INV_USC)};
const tqs_fft_entry_point tqs_odd_fft_cplx_fwd_scl[] = {TQS_FFT_NON_POWERS_OF_TWO(FWD_SCL)};
const tqs_fft_entry_point tqs_odd_fft_cplx_fwd_usc[] = {TQS_FFT_NON_POWERS_OF_TWO(FWD_USC)};
const tqs_fft_entry_point tqs_odd_fft_cplx_inv_scl[] = {TQS_FFT_NON_POWERS_OF_TWO(INV_SCL)};
const tqs_fft_entry_point tqs_odd_fft_cplx_inv_usc[] = {TQS_FFT_NON_POWERS_OF_TWO(INV_USC)};

namespace {

constexpr uint32_t kLongest = 2048;
constexpr uint32_t kComplexKinds = 0x0F;
constexpr uint32_t kAllKinds = 0xFF;

constexpr size_t kStateBytes = 47;
static_assert(sizeof(TQS_fft_state) + zep::kRecordSlack <= kStateBytes);

// The split table holds this many sines, then as many cosines, in steps of pi / kHalfTurn.
constexpr int kQuarterTurn = 2048;
constexpr int kHalfTurn = 2 * kQuarterTurn;

// Where `n` is in tqs_non_power_two_lengths, or -1.
ptrdiff_t non_power_of_two_index(uint32_t n)
{
    const auto [first, last] = std::equal_range(std::begin(tqs_non_power_two_lengths),
                                                std::end(tqs_non_power_two_lengths), n);
    return first != last ? first - tqs_non_power_two_lengths : -1;
}

tqs::SplitAngles split_angles(uint32_t n)
{
    const ptrdiff_t step = kHalfTurn / n;
    const float* table = tqs_fft_real_split_table.data();
    return {.sines = {table, 0, step}, .cosines = {table, kQuarterTurn, step}};
}

void real_forward(tqs_fft_entry_point transform, float gain, uint32_t n, tqs_cplx* out, float* in)
{
    transform(out, tqs::as_complex(in), tqs::as_complex(in));
    tqs::split_spectrum(out, n, split_angles(n), gain);
}

void real_inverse(tqs_fft_entry_point transform, float gain, uint32_t n, float* out, tqs_cplx* in)
{
    tqs::merge_spectrum(in, n, split_angles(n), gain);
    transform(tqs::as_complex(out), in, in);
}

}  // namespace

constinit const std::array<float, 4096> tqs_fft_real_split_table =
    zep::ct::table<float, 2 * kQuarterTurn>([](int i) {
        const double half_turns = static_cast<double>(i % kQuarterTurn) / kHalfTurn;
        return i < kQuarterTurn ? zep::ct::sin_pi(half_turns) : zep::ct::cos_pi(half_turns);
    });

int TQS_fft_is_supported(uint32_t n, uint32_t flags)
{
    if (n < 2 || n > kLongest || flags > kAllKinds) return 0;
    return std::has_single_bit(n) || (flags <= kComplexKinds && non_power_of_two_index(n) >= 0);
}

size_t TQS_fft_state_query_mem(uint32_t n, uint32_t flags)
{
    return TQS_fft_is_supported(n, flags) ? kStateBytes : 0;
}

size_t TQS_fft_scratch_query_mem(uint32_t, uint32_t)
{
    return 0;
}

TQS_fft_state* TQS_fft_init(void* memory, uint32_t n, uint32_t flags)
{
    if (memory == nullptr || !TQS_fft_is_supported(n, flags)) return nullptr;

    const auto choose = [=](uint32_t kinds, const tqs_fft_entry_point* powers_of_two,
                            const tqs_fft_entry_point* others) -> tqs_fft_entry_point {
        if ((flags & kinds) == 0) return nullptr;
        return std::has_single_bit(n) ? powers_of_two[std::countr_zero(n)]
                                      : others[non_power_of_two_index(n)];
    };
    auto* state = zep::place_record<TQS_fft_state>(memory);
    *state = {
        .fwd_scaled = choose(TQS_FFT_COMPLEX_FWD_SCALED | TQS_FFT_REAL_FWD_SCALED,
                             tqs_fft_cplx_fwd_scl, tqs_odd_fft_cplx_fwd_scl),
        .inv_scaled = choose(TQS_FFT_COMPLEX_INV_SCALED | TQS_FFT_REAL_INV_SCALED,
                             tqs_fft_cplx_inv_scl, tqs_odd_fft_cplx_inv_scl),
        .fwd_unscaled = choose(TQS_FFT_COMPLEX_FWD_UNSCALED | TQS_FFT_REAL_FWD_UNSCALED,
                               tqs_fft_cplx_fwd_usc, tqs_odd_fft_cplx_fwd_usc),
        .inv_unscaled = choose(TQS_FFT_COMPLEX_INV_UNSCALED | TQS_FFT_REAL_INV_UNSCALED,
                               tqs_fft_cplx_inv_usc, tqs_odd_fft_cplx_inv_usc),
        .n = n,
        .flags = flags,
    };
    return state;
}

void TQS_fft_shutdown(TQS_fft_state* state)
{
    if (state != nullptr) *state = {};
}

void TQS_fft_CLfwd_scaledCL(const TQS_fft_state* state, tqs_cplx* out, tqs_cplx* in)
{
    state->fwd_scaled(out, in, in);
}

void TQS_fft_CLfwd_unscaledCL(const TQS_fft_state* state, tqs_cplx* out, tqs_cplx* in)
{
    state->fwd_unscaled(out, in, in);
}

void TQS_fft_CLinv_scaledCL(const TQS_fft_state* state, tqs_cplx* out, tqs_cplx* in)
{
    state->inv_scaled(out, in, in);
}

void TQS_fft_CLinv_unscaledCL(const TQS_fft_state* state, tqs_cplx* out, tqs_cplx* in)
{
    state->inv_unscaled(out, in, in);
}

void TQS_fft_CLfwd_scaledL(const TQS_fft_state* state, tqs_cplx* out, float* in)
{
    real_forward(state->fwd_scaled, 0.5f, state->n, out, in);
}

void TQS_fft_CLfwd_unscaledL(const TQS_fft_state* state, tqs_cplx* out, float* in)
{
    real_forward(state->fwd_unscaled, 1, state->n, out, in);
}

void TQS_fft_Linv_scaledCL(const TQS_fft_state* state, float* out, tqs_cplx* in)
{
    real_inverse(state->inv_scaled, 0.5f, state->n, out, in);
}

void TQS_fft_Linv_unscaledCL(const TQS_fft_state* state, float* out, tqs_cplx* in)
{
    real_inverse(state->inv_unscaled, 1, state->n, out, in);
}
