// The multichannel interface of the modulated filterbank.
#include "zepdec/dsp/modulated_filterbank.h"

#include <algorithm>

#include "common/carver.h"
#include "dsp/cplx.h"
#include "dsp/fft/pair_selection.h"
#include "dsp/filterbank/modulated_slot.h"

namespace tqs {

// Runs the filterbank over many slots and channels by calling the single-slot functions for each
// pair of them. The init functions lay out a bank and its histories in one block from the caller
// and choose the FFT for the number of bands. Prototype, twiddles and scratch are not kept but
// come with each call, where they are gathered into a setup. The number of bands is not kept
// either: it must be the one given at init, since the FFT and the distance between histories
// depend on it.
struct MfbBank {
    float* histories;  // one channel after the other
    const tqs_fft_pair* pair;

    float* history(size_t channel, size_t bands) const
    {
        return histories + channel * kMfbHistorySlots * bands;
    }

    MfbSetup setup(const float* prototype, const float* twiddles, void* scratch,
                   uint32_t bands) const
    {
        return {prototype, twiddles, pair, tqs_align32(static_cast<tqs_cplx*>(scratch)), bands};
    }
};

}  // namespace tqs

struct tqs_mfb_p10km_analysis_ctx : tqs::MfbBank {
    // One position serves the rings of all channels, so they have to advance together.
    uint32_t ring_position;
};

struct tqs_mfb_p10km_synthesis_ctx : tqs::MfbBank {};

using namespace tqs;

namespace {

// Callers may rely on the exact sizes, which are a little more than our layout takes.
constexpr size_t kAnalysisBankBytes = 86;
constexpr size_t kSynthesisBankBytes = 78;
constexpr size_t kSpareBytesPerChannel = 39;
// The larger of the two banks is held against the smaller of the two sizes, so the check covers
// both. The slack leaves room to align the start of the histories.
static_assert(zep::kBufferSlack +
                  zep::round_up(sizeof(tqs_mfb_p10km_analysis_ctx), zep::kBufferAlignment) <=
              kSynthesisBankBytes);

size_t channel_bytes(size_t channels, size_t bands)
{
    // With 2 channels of 64 bands, each history takes 9 * 64 floats or 2304 bytes, which makes 2 *
    // (2304 + 39) = 4686 bytes.
    return channels * (kMfbHistorySlots * bands * sizeof(float) + kSpareBytesPerChannel);
}

size_t scratch_bytes(size_t bands)
{
    // The first `bands` values are the input of the FFT and the rest its output. The slack pays
    // for rounding the pointer up in `setup`.
    return 2 * bands * sizeof(tqs_cplx) + zep::kBufferSlack;
}

template <class Bank>
Bank* lay_out(void* block, size_t channels, uint32_t bands)
{
    zep::Carver memory(block);
    Bank* bank = memory.take<Bank>();
    // The histories follow each other without gaps, as `history` expects: with 64 bands, channel 2
    // starts at float 2 * 576 = 1152.
    bank->histories = memory.buffer<float>(channels * kMfbHistorySlots * bands);
    bank->pair = select_forward_pair(static_cast<int>(bands));
    return bank;
}

void rotate_bands(tqs_cplx* slot, size_t bands, const float* post_twiddles)
{
    // Each factor serves a band and its mirror image, so `bands` floats are enough. With 4 bands,
    // factor 0 turns bands 0 and 3, and factor 1 turns bands 1 and 2. For a factor a + jb the
    // lower band is multiplied by -a - jb and the upper one by b + ja.
    for (size_t low = 0; low < bands / 2; ++low) {
        const size_t high = bands - 1 - low;
        const tqs_cplx factor{post_twiddles[2 * low], post_twiddles[2 * low + 1]};
        slot[low] = slot[low] * -factor;
        slot[high] = slot[high] * times_j(conj(factor));
    }
}

// `post_twiddles` may be null.
void analyse(tqs_mfb_p10km_analysis_ctx& bank, MfbAnalysis variant, const MfbSetup& setup,
             const float* post_twiddles, size_t channels, size_t slots, tqs_cplx* const* const* out,
             const float* const* const* in)
{
    // Slots must be the outer loop: every channel has to see the same ring position before it
    // moves on. The channels can share one work buffer because each has written its output before
    // the next begins.
    for (size_t slot = 0; slot < slots; ++slot) {
        for (size_t channel = 0; channel < channels; ++channel) {
            mfb_analyse_slot(setup, variant, bank.history(channel, setup.bands), bank.ring_position,
                             out[slot][channel], in[slot][channel]);
            if (post_twiddles != nullptr)
                rotate_bands(out[slot][channel], setup.bands, post_twiddles);
        }
        bank.ring_position = mfb_next_position(bank.ring_position);
    }
}

void synthesise(const MfbBank& bank, MfbSynthesis variant, const MfbSetup& setup, size_t channels,
                size_t slots, float* const* const* out, const tqs_cplx* const* const* in)
{
    // There is no ring position here; each channel depends only on its own history, which needs
    // the slots in rising order.
    for (size_t slot = 0; slot < slots; ++slot) {
        for (size_t channel = 0; channel < channels; ++channel) {
            mfb_synthesise_slot(setup, variant, bank.history(channel, setup.bands),
                                out[slot][channel], in[slot][channel]);
        }
    }
}

}  // namespace

size_t TQS_mfb_p10km_analysisL_query_mem(uint32_t channels, uint32_t, uint32_t bands)
{
    return kAnalysisBankBytes + channel_bytes(channels, bands);
}

size_t TQS_mfb_p10km_analysisL_query_scratch(uint32_t, uint32_t, uint32_t bands)
{
    return scratch_bytes(bands);
}

tqs_mfb_p10km_analysis_ctx* TQS_CLmfb_p10km_analysisL_init(uint32_t channels, uint32_t,
                                                           uint32_t bands, void* memory)
{
    return lay_out<tqs_mfb_p10km_analysis_ctx>(memory, channels, bands);
}

void TQS_mfb_p10km_analysisL_reset_channel(tqs_mfb_p10km_analysis_ctx* bank, uint32_t bands,
                                           uint32_t channel)
{
    // The ring position stays as it is, since the other channels still need it; a history of zeros
    // is silent at any position.
    std::fill_n(bank->history(channel, bands), kMfbHistorySlots * bands, 0.0f);
}

void TQS_CLmfb_p10km_analysisL_close(tqs_mfb_p10km_analysis_ctx*) {}
void TQS_load_mfb_p10km_analysisL_filter_state(tqs_mfb_p10km_analysis_ctx*) {}
void TQS_unload_mfb_p10km_analysisL_filter_state(tqs_mfb_p10km_analysis_ctx*) {}

void TQS_CLmfb_p10km_analysisL(tqs_mfb_p10km_analysis_ctx* bank, const float* prototype,
                               const float* twiddles, void* scratch, uint32_t channels,
                               uint32_t slots, uint32_t bands, tqs_cplx* const* const* out,
                               const float* const* const* in)
{
    analyse(*bank, MfbAnalysis::plain, bank->setup(prototype, twiddles, scratch, bands), nullptr,
            channels, slots, out, in);
}

void TQS_CLmfb_p10km_analysisL_legacy(tqs_mfb_p10km_analysis_ctx* bank, const float* prototype,
                                      const float* twiddles, void* scratch, uint32_t channels,
                                      uint32_t slots, uint32_t bands, tqs_cplx* const* const* out,
                                      const float* const* const* in)
{
    analyse(*bank, MfbAnalysis::legacy, bank->setup(prototype, twiddles, scratch, bands), nullptr,
            channels, slots, out, in);
}

void TQS_CLmfb_p10km_analysisL_legacy_twiddle(tqs_mfb_p10km_analysis_ctx* bank,
                                              const float* prototype, const float* twiddles,
                                              const float* post_twiddles, void* scratch,
                                              uint32_t channels, uint32_t slots, uint32_t bands,
                                              tqs_cplx* const* const* out,
                                              const float* const* const* in)
{
    // With null `post_twiddles` this gives the same result as the legacy function without them.
    analyse(*bank, MfbAnalysis::legacy, bank->setup(prototype, twiddles, scratch, bands),
            post_twiddles, channels, slots, out, in);
}

size_t TQS_mfb_p10km_synthesisCL_query_mem(uint32_t channels, uint32_t, uint32_t bands)
{
    return kSynthesisBankBytes + channel_bytes(channels, bands);
}

size_t TQS_mfb_p10km_synthesisCL_query_scratch(uint32_t, uint32_t, uint32_t bands)
{
    return scratch_bytes(bands);
}

tqs_mfb_p10km_synthesis_ctx* TQS_Lmfb_p10km_synthesisCL_init(uint32_t channels, uint32_t,
                                                             uint32_t bands, void* memory)
{
    return lay_out<tqs_mfb_p10km_synthesis_ctx>(memory, channels, bands);
}

void TQS_Lmfb_p10km_synthesisCL_close(tqs_mfb_p10km_synthesis_ctx*) {}

// The argument becomes both the end of the function's name and an enumerator of `MfbSynthesis`, so
// a new variant must first be added to that enumeration.
#define TQS_DEFINE_SYNTHESIS(variant)                                                              \
    void TQS_Lmfb_p10km_synthesisCL_##variant(                                                     \
        tqs_mfb_p10km_synthesis_ctx* bank, const float* prototype, const float* twiddles,          \
        void* scratch, uint32_t channels, uint32_t slots, uint32_t bands,                          \
        float* const* const* out, const tqs_cplx* const* const* in)                                \
    {                                                                                              \
        synthesise(*bank, MfbSynthesis::variant, bank->setup(prototype, twiddles, scratch, bands), \
                   channels, slots, out, in);                                                      \
    }

TQS_DEFINE_SYNTHESIS(legacy)
TQS_DEFINE_SYNTHESIS(legacy_extra_latency)
TQS_DEFINE_SYNTHESIS(symmetric)
TQS_DEFINE_SYNTHESIS(even_0)
TQS_DEFINE_SYNTHESIS(even_1)
TQS_DEFINE_SYNTHESIS(even_2)
TQS_DEFINE_SYNTHESIS(even_3)
