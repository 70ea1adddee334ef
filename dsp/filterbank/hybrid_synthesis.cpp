// The sub-bands of a QMF band add up to the centre tap of their filters, that is to the band
// itself. The bracketing of the sums is part of the result.
#include <algorithm>
#include <array>

#include "common/carver.h"
#include "dsp/cplx.h"
#include "dsp/filterbank/hybrid_layout.h"

using namespace tqs;

// Adds the sub-bands of one slot back into three bands. The layout, read from the flags when the
// bank is opened, is the only state: it tells which inputs belong to which band. No slot depends
// on an earlier one, so there is no history to clear or to delay the output.
struct tqs_hybrid_synthesis_ctx {
    HybridLayout layout;
};

namespace {

constexpr uint32_t kRecordBytes = 8;
static_assert(sizeof(tqs_hybrid_synthesis_ctx) <= kRecordBytes);

std::array<tqs_cplx, 3> sum_sub_bands(HybridLayout layout, const tqs_cplx* in)
{
    switch (layout) {
        case HybridLayout::ten_bands:
            // Inputs 2 and 3 are already sums of two sub-bands each, so these six cover all eight
            // of band 0.
            return {in[0] + in[2] + in[3] + in[4] + in[1] + in[5], in[6] + in[7], in[8] + in[9]};
        case HybridLayout::sixteen_bands:
            return {in[0] + in[1] + in[3] + in[4] + in[5] + in[6] + in[7] + in[2],
                    (in[8] + in[10]) + (in[9] + in[11]), (in[12] + in[14]) + (in[13] + in[15])};
        case HybridLayout::variant: break;
    }
    // The variant scatters the sub-bands, so the indices follow its position tables: band 1 went
    // to 12, 5, 8 and 10. Inputs 3 and 1 were conjugated by the analysis and must be conjugated
    // back before they are added.
    return {in[0] + in[2] + in[6] + in[7] + in[9] + in[4] + conj(in[3]) + conj(in[1]),
            in[12] + in[8] + in[10] + in[5], in[13] + in[15] + in[11] + in[14]};
}

}  // namespace

void TQS_hybrid_synthesisCL_query_mem(uint32_t, uint32_t* static_bytes, uint32_t* scratch_bytes,
                                      uint32_t* record_bytes)
{
    *static_bytes = 0;
    *scratch_bytes = 0;
    *record_bytes = kRecordBytes + zep::kRecordSlack;
}

tqs_hybrid_synthesis_ctx* TQS_hybrid_synthesisCL_open(uint32_t flags, void*, void*,
                                                      void* record_mem)
{
    const std::optional<HybridLayout> layout = hybrid_layout(flags);
    if (!layout) return nullptr;
    auto* bank = zep::place_record<tqs_hybrid_synthesis_ctx>(record_mem);
    bank->layout = *layout;
    return bank;
}

void TQS_hybrid_synthesisCL_init(tqs_hybrid_synthesis_ctx*) {}

void TQS_hybrid_synthesisCL_close(tqs_hybrid_synthesis_ctx*) {}

void TQS_CLhybrid_synthesisCL(const tqs_hybrid_synthesis_ctx* bank, tqs_cplx* out,
                              const tqs_cplx* in)
{
    // All three sums are complete before the first is written, so `out` may overlap `in`.
    const std::array<tqs_cplx, 3> bands = sum_sub_bands(bank->layout, in);
    std::copy(bands.begin(), bands.end(), out);
}

uint32_t TQS_hybrid_synthesisCL_get_delay(const tqs_hybrid_synthesis_ctx*)
{
    return 0;
}
