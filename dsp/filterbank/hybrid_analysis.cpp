// One channel at a time, with each complex value alone in a vector.
#include <algorithm>
#include <array>

#include "common/carver.h"
#include "dsp/cplx.h"
#include "dsp/fft/pack.h"
#include "dsp/filterbank/hybrid_layout.h"
#include "dsp/filterbank/hybrid_split.h"
#include "zepdec/dsp/vector.h"

using namespace tqs;

// Splits one slot of the three lowest bands into 10 or 16 sub-bands. The open call picks the
// layout from the flags and places the history in the static memory, and the init call clears it.
// Each slot then enters the history, which is loaded into one window per band and split as the
// layout says. Nothing but the history carries over between slots, so they must come in order of
// time.
const std::array<float, 13> tqs_hyb_p8_13 = hybrid::kTaps8;
const std::array<float, 13> tqs_hyb_p4_13 = hybrid::kTaps4;
const std::array<float, 6> tqs_hyb_p2_6 = hybrid::kOddTaps2;
const std::array<int32_t, 8> tqs_hybrid_variant_positions = hybrid::kVariantHighPositions;

struct tqs_hybrid_analysis_ctx {
    HybridLayout layout;
    tqs_cplx* history;  // the windows of the three bands in a row, each oldest first
};

namespace {

using hybrid::kCentreTap;
using hybrid::kSplitBands;
using hybrid::kTaps;
using Single = fft::SinglePack;

// Callers are told this size whatever the fields take; the assertion stops the build if they
// outgrow it.
constexpr uint32_t kRecordBytes = 32;
static_assert(sizeof(tqs_hybrid_analysis_ctx) <= kRecordBytes);

constexpr uint32_t kHistoryValues = kSplitBands * kTaps;

void push_slot(tqs_cplx* history, const tqs_cplx* in)
{
    // Moving the whole row down by one also brings the oldest value of the next band into the last
    // place of each window. The loop below overwrites just these places, 12, 25 and 38, with the
    // new values.
    std::copy(history + 1, history + kHistoryValues, history);
    for (size_t band = 0; band < kSplitBands; ++band) history[(band + 1) * kTaps - 1] = in[band];
}

std::array<hybrid::Window<Single::Vector>, kSplitBands> load_windows(const tqs_cplx* history)
{
    std::array<hybrid::Window<Single::Vector>, kSplitBands> windows;
    for (size_t band = 0; band < kSplitBands; ++band) {
        for (size_t tap = 0; tap < kTaps; ++tap) {
            windows[band][tap] = Single::load(history + band * kTaps + tap);
        }
    }
    return windows;
}

template <size_t N>
void store(tqs_cplx* out, const std::array<Single::Vector, N>& sub_bands)
{
    for (size_t i = 0; i < N; ++i) Single::store(out + i, sub_bands[i]);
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
    // Unknown flags end here, before any of the caller's memory is touched.
    if (!layout) return nullptr;
    auto* bank = zep::place_record<tqs_hybrid_analysis_ctx>(record_mem);
    bank->layout = *layout;
    bank->history = zep::Carver(static_mem).buffer<tqs_cplx>(kHistoryValues);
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
    const auto windows = load_windows(bank->history);
    // The layout decides how much is written: `out` needs room for 10 values with ten bands, else
    // for 16.
    switch (bank->layout) {
        case HybridLayout::ten_bands: return store(out, hybrid::split_into_ten(windows));
        case HybridLayout::sixteen_bands: return store(out, hybrid::split_into_sixteen(windows));
        case HybridLayout::variant: return store(out, hybrid::split_into_variant(windows));
    }
}

uint32_t TQS_hybrid_analysisCL_get_delay(const tqs_hybrid_analysis_ctx*)
{
    // The newest value is at tap 12 and the centre at tap 6, so the output lags by 6 slots.
    return kCentreTap;
}

uint32_t TQS_hybrid_analysisCL_get_scale(const tqs_hybrid_analysis_ctx* bank)
{
    // Each complex value counts as two numbers, so 39 values make 78.
    return tqs_vec_UnormLU_flex(floats(bank->history), 2 * kHistoryValues);
}

void TQS_hybrid_analysisCL_shl(tqs_hybrid_analysis_ctx* bank, int32_t shift)
{
    tqs_vec_LshlLIU_inplace_flex(floats(bank->history), shift, 2 * kHistoryValues);
}
