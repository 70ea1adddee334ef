// Each split folds its 13 taps onto as many sums as it has sub-bands, shifts the sums by half a
// sub-band and separates them with an inverse FFT.
#include <algorithm>
#include <array>

#include "common/carver.h"
#include "dsp/cplx.h"
#include "dsp/fft/pair_selection.h"
#include "dsp/filterbank/hybrid_layout.h"
#include "zepdec/dsp/vector.h"

using namespace tqs;

constexpr std::array<float, 13> tqs_hyb_p8_13{
    -0.00746082934f, -0.0227042101f, -0.0454686582f, -0.0726611391f, -0.0988510847f,
    0.117937103f,    0.125f,         0.117937103f,   0.0988510847f,  0.0726611391f,
    0.0454686582f,   0.0227042101f,  0.00746082934f};
constexpr std::array<float, 13> tqs_hyb_p4_13{
    -0.00305151916f, 0.00794862304f, 0,     -0.0431892388f,
    -0.125424489f,   0.212278068f,   0.25f, 0.212278068f,
    0.125424489f,    -0.0431892388f, 0,     0.00794862304f,
    0.00305151916f};
constexpr std::array<float, 6> tqs_hyb_p2_6{0.0189948753f, -0.072931394f, 0.305966318f,
                                            0.305966318f,  -0.072931394f, 0.0189948753f};
constexpr std::array<int32_t, 8> tqs_hybrid_variant_positions{12, 5, 8, 10, 13, 14, 15, 11};

struct tqs_hybrid_analysis_ctx {
    HybridLayout layout;
    tqs_cplx* history;  // the windows of the three bands in a row, each oldest first
    const tqs_fft_pair* inverse4;
    const tqs_fft_pair* inverse8;
};

namespace {

constexpr uint32_t kRecordBytes = 32;
static_assert(sizeof(tqs_hybrid_analysis_ctx) <= kRecordBytes);

constexpr size_t kSplitBands = 3;
constexpr size_t kTaps = 13;
constexpr uint32_t kCentreTap = kTaps / 2;
constexpr uint32_t kHistoryValues = kSplitBands * kTaps;

constexpr float kSqrtHalf = 0.70710677f;
constexpr float kCosSixteenth = 0.9238795f;  // of a sixteenth of a turn
constexpr float kSinSixteenth = 0.38268343f;

// The sum of taps[n] * window[n] over the given n, in their order.
template <size_t... Tap>
tqs_cplx fold(const std::array<float, kTaps>& taps, const tqs_cplx* window)
{
    return (... + (window[Tap] * taps[Tap]));
}

tqs_cplx eighth_turn_forward(tqs_cplx x)
{
    return (x + times_j(x)) * kSqrtHalf;
}

tqs_cplx eighth_turn_back(tqs_cplx x)
{
    return (x - times_j(x)) * kSqrtHalf;
}

void tqs_CLhybrid_split8(const tqs_fft_pair* pair, tqs_cplx* out, const tqs_cplx* window)
{
    const auto& taps = tqs_hyb_p8_13;
    alignas(zep::kBufferAlignment) std::array<tqs_cplx, 8> sums{
        fold<6>(taps, window),
        fold<5>(taps, window) * tqs_cplx{kCosSixteenth, kSinSixteenth},
        -eighth_turn_forward(fold<4, 12>(taps, window)),
        fold<3, 11>(taps, window) * tqs_cplx{-kSinSixteenth, -kCosSixteenth},
        -times_j(fold<2, 10>(taps, window)),
        fold<1, 9>(taps, window) * tqs_cplx{kSinSixteenth, -kCosSixteenth},
        eighth_turn_back(fold<0, 8>(taps, window)),
        fold<7>(taps, window) * tqs_cplx{kCosSixteenth, -kSinSixteenth},
    };
    inverse_fft(pair, out, sums.data(), 8);
}

void tqs_CLhybrid_split4(const tqs_fft_pair* pair, tqs_cplx* out, const tqs_cplx* window)
{
    const auto& taps = tqs_hyb_p4_13;
    alignas(zep::kBufferAlignment) std::array<tqs_cplx, 4> sums{
        fold<6>(taps, window),
        eighth_turn_forward(fold<1, 5, 9>(taps, window)),
        -times_j(fold<0, 4, 8, 12>(taps, window)),
        eighth_turn_back(fold<3, 7, 11>(taps, window)),
    };
    inverse_fft(pair, out, sums.data(), 4);
}

// A half-band filter: but for the centre, only its odd taps are not zero.
void split2(tqs_cplx* out, const tqs_cplx* window)
{
    tqs_cplx odd_taps = window[1] * tqs_hyb_p2_6[0];
    for (size_t i = 1; i < tqs_hyb_p2_6.size(); ++i)
        odd_taps += window[2 * i + 1] * tqs_hyb_p2_6[i];
    const tqs_cplx centre = window[kCentreTap] * 0.5f;
    out[0] = centre + odd_taps;
    out[1] = centre - odd_taps;
}

void push_slot(tqs_cplx* history, const tqs_cplx* in)
{
    std::copy(history + 1, history + kHistoryValues, history);
    for (size_t band = 0; band < kSplitBands; ++band) history[(band + 1) * kTaps - 1] = in[band];
}

void split_into_ten(const tqs_hybrid_analysis_ctx& bank, tqs_cplx* out)
{
    std::array<tqs_cplx, 8> low;
    tqs_CLhybrid_split8(bank.inverse8, low.data(), bank.history);
    const std::array merged{low[0], low[1], low[2] + low[5], low[3] + low[4], low[6], low[7]};
    std::copy(merged.begin(), merged.end(), out);
    split2(out + 6, bank.history + kTaps);
    split2(out + 8, bank.history + 2 * kTaps);
}

void split_into_sixteen(const tqs_hybrid_analysis_ctx& bank, tqs_cplx* out)
{
    tqs_CLhybrid_split8(bank.inverse8, out, bank.history);
    tqs_CLhybrid_split4(bank.inverse4, out + 8, bank.history + kTaps);
    tqs_CLhybrid_split4(bank.inverse4, out + 12, bank.history + 2 * kTaps);
}

// The last two sub-bands of QMF band 0 lie at negative frequencies; conjugated, they join the
// first.
void split_into_variant(const tqs_hybrid_analysis_ctx& bank, tqs_cplx* out)
{
    constexpr std::array<size_t, 8> kLowPositions{0, 2, 4, 6, 7, 9, 3, 1};
    std::array<tqs_cplx, 16> natural;
    split_into_sixteen(bank, natural.data());
    for (size_t i = 0; i < 8; ++i) {
        out[kLowPositions[i]] = i < 6 ? natural[i] : conj(natural[i]);
        out[tqs_hybrid_variant_positions[i]] = natural[8 + i];
    }
}

}  // namespace

void TQS_hybrid_analysisCL_query_mem(uint32_t, uint32_t* static_bytes, uint32_t* scratch_bytes,
                                     uint32_t* record_bytes)
{
    *static_bytes = kHistoryValues * sizeof(tqs_cplx) + zep::kBufferSlack;
    *scratch_bytes = 0;
    *record_bytes = kRecordBytes + zep::kRecordSlack;
}

tqs_hybrid_analysis_ctx* TQS_hybrid_analysisCL_open(uint32_t flags, void* static_mem, void*,
                                                    void* record_mem)
{
    const std::optional<HybridLayout> layout = hybrid_layout(flags);
    if (!layout) return nullptr;
    auto* bank = zep::place_record<tqs_hybrid_analysis_ctx>(record_mem);
    bank->layout = *layout;
    bank->history = zep::Carver(static_mem).buffer<tqs_cplx>(kHistoryValues);
    bank->inverse4 = select_inverse_pair(4);
    bank->inverse8 = select_inverse_pair(8);
    return bank;
}

void TQS_hybrid_analysisCL_init(tqs_hybrid_analysis_ctx* bank)
{
    std::fill_n(bank->history, kHistoryValues, tqs_cplx{});
}

void TQS_hybrid_analysisCL_close(tqs_hybrid_analysis_ctx*) {}

void TQS_CLhybrid_analysisCL(tqs_hybrid_analysis_ctx* bank, tqs_cplx* out, const tqs_cplx* in)
{
    push_slot(bank->history, in);
    switch (bank->layout) {
        case HybridLayout::ten_bands: return split_into_ten(*bank, out);
        case HybridLayout::sixteen_bands: return split_into_sixteen(*bank, out);
        case HybridLayout::variant: return split_into_variant(*bank, out);
    }
}

uint32_t TQS_hybrid_analysisCL_get_delay(const tqs_hybrid_analysis_ctx*)
{
    return kCentreTap;
}

uint32_t TQS_hybrid_analysisCL_get_scale(const tqs_hybrid_analysis_ctx* bank)
{
    return tqs_vec_UnormLU_flex(floats(bank->history), 2 * kHistoryValues);
}

void TQS_hybrid_analysisCL_shl(tqs_hybrid_analysis_ctx* bank, int32_t shift)
{
    tqs_vec_LshlLIU_inplace_flex(floats(bank->history), shift, 2 * kHistoryValues);
}
