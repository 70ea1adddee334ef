// The entry points of the L family of QMF banks.
#include <algorithm>

#include "common/ring_position.h"
#include "dsp/filterbank/polyphase.h"
#include "dsp/filterbank/qmf_bank.h"

using namespace tqs;

// Adds no members, so the record stays within the size that `qmf_open` checks at compile time.
struct tqs_qmf_analysis_ctx : QmfBankOf<QmfFamily::l, QmfDirection::analysis> {};
struct tqs_qmf_synthesis_ctx : QmfBankOf<QmfFamily::l, QmfDirection::synthesis> {};

namespace {

// Calls visit(samples, index) for the slots of an analysis history, oldest first.
template <class Visit>
void for_each_past_slot(const QmfBank& bank, Visit visit)
{
    // `ring_position` is the newest slot, so the first step back wraps to the oldest and the last
    // step ends on the newest. In a ring of seven at position 2 the visits go 1, 0, 6, 5, 4, 3, 2.
    uint32_t position = bank.ring_position;
    for (size_t index = 0; index < bank.history_slots(); ++index) {
        position = zep::ring_previous(position, static_cast<uint32_t>(bank.history_slots()));
        // The samples are writable even though the bank is const, which is what lets the state
        // loader share this walk.
        visit(bank.history + position * bank.bands, index);
    }
}

}  // namespace

void TQS_qmf_analysisL_query_mem(uint32_t bands, int32_t kind, uint32_t* static_bytes,
                                 uint32_t* scratch_bytes, uint32_t* record_bytes)
{
    // The query has no way to report failure: an unsupported band count still gets sizes, and it
    // is the open call that turns it down.
    qmf_query(QmfFamily::l, QmfDirection::analysis, bands, kind, static_bytes, scratch_bytes,
              record_bytes);
}

tqs_qmf_analysis_ctx* tqs_qmf_analysisL_open(uint32_t bands, uint32_t slots, int32_t flavour,
                                             uint32_t periods, const float* prototype,
                                             void* static_mem, void* scratch_mem, void* record_mem)
{
    // Returns null for unsupported parameters before it touches the three blocks. The bank lives
    // in them, so they must outlast it.
    return qmf_open<tqs_qmf_analysis_ctx>({bands, slots, flavour, periods, prototype}, static_mem,
                                          scratch_mem, record_mem);
}

int32_t tqs_qmf_analysisL_reconfig(tqs_qmf_analysis_ctx* bank, uint32_t bands, uint32_t slots,
                                   int32_t flavour, uint32_t periods, const float* prototype)
{
    const QmfParams params{bands, slots, flavour, periods, prototype};
    // A refusal returns 1 and leaves the bank as it was.
    if (!qmf_supports(QmfFamily::l, params)) return 1;
    // Must be worked out before `qmf_configure` overwrites the old bands and periods. No new
    // memory is taken, so the blocks given at opening have to be large enough for the new
    // dimensions too.
    const bool history_changes_shape = bands != bank->bands || periods != bank->periods;
    qmf_configure(*bank, QmfDirection::analysis, params);
    if (history_changes_shape) qmf_clear(*bank);
    return 0;
}

void TQS_qmf_analysisL_init(tqs_qmf_analysis_ctx* bank)
{
    // The ring position can stay where it is, since every slot is zero afterwards.
    qmf_clear(*bank);
}

// Nothing to release: the record and its buffers belong to the caller.
void TQS_qmf_analysisL_close(tqs_qmf_analysis_ctx*) {}

void TQS_CLqmf_analysisL(tqs_qmf_analysis_ctx* bank, tqs_cplx* const* out, const float* in)
{
    // `out` holds one pointer per slot, while `in` is a continuous run of slots * bands samples.
    qmf_analyse(*bank, out, in);
}

void TQS_Lqmf_analysisL(tqs_qmf_analysis_ctx* bank, float* out, const float* in)
{
    qmf_analyse_real(*bank, out, in);
}

void TQS_qmf_analysisL_set_slot_increment(tqs_qmf_analysis_ctx* bank, uint32_t increment)
{
    // Affects the real path only; the complex one gets a pointer for each slot.
    bank->slot_increment = increment;
}

uint32_t TQS_qmf_analysisL_get_delay(const tqs_qmf_analysis_ctx* bank)
{
    // periods * bands - bands / 2 samples: 320 - 32 = 288 for five periods of 64 bands.
    return bank->analysis_delay();
}

void TQS_Lunload_CLqmf_analysisL_filter_state(const tqs_qmf_analysis_ctx* bank, float* state)
{
    for_each_past_slot(*bank, [&](const float* slot, size_t index) {
        // The saved state is linear, oldest slot first, and so does not depend on where the ring
        // stood.
        std::copy_n(slot, bank->bands, state + index * bank->bands);
    });
}

void TQS_load_CLqmf_analysisL_filter_stateL(tqs_qmf_analysis_ctx* bank, const float* state)
{
    for_each_past_slot(*bank, [&](float* slot, size_t index) {
        // Fills the ring relative to its present position, so a state may come from a bank that
        // stood elsewhere. Bands and periods must match those of the saved state.
        std::copy_n(state + index * bank->bands, bank->bands, slot);
    });
}

uint32_t TQS_qmf_analysisL_get_filter_state_length(int32_t five_periods, uint32_t bands)
{
    // The first argument is a flag, not a number of periods: any non-zero value means nine slots.
    // For 64 bands that gives 576 floats, against 448 with zero.
    return qmf_history_slots(five_periods != 0) * bands;
}

uint32_t TQS_qmf_analysisL_get_max_filter_state_length(int32_t five_periods)
{
    return TQS_qmf_analysisL_get_filter_state_length(five_periods, kQmfMaxBands);
}

void TQS_qmf_synthesisL_query_mem(uint32_t bands, int32_t kind, uint32_t* static_bytes,
                                  uint32_t* scratch_bytes, uint32_t* record_bytes)
{
    // Smaller than for an analysis by 8 bytes for each history slot.
    qmf_query(QmfFamily::l, QmfDirection::synthesis, bands, kind, static_bytes, scratch_bytes,
              record_bytes);
}

tqs_qmf_synthesis_ctx* tqs_qmf_synthesisL_open(uint32_t bands, uint32_t slots, int32_t flavour,
                                               uint32_t periods, const float* prototype,
                                               void* static_mem, void* scratch_mem,
                                               void* record_mem)
{
    return qmf_open<tqs_qmf_synthesis_ctx>({bands, slots, flavour, periods, prototype}, static_mem,
                                           scratch_mem, record_mem);
}

void TQS_qmf_synthesisL_init(tqs_qmf_synthesis_ctx* bank)
{
    // Drops the partial sums, so no tail of earlier slots reaches the next output.
    qmf_clear(*bank);
}

void TQS_qmf_synthesisL_close(tqs_qmf_synthesis_ctx*) {}

void TQS_Lqmf_synthesisCL(tqs_qmf_synthesis_ctx* bank, float* out, const tqs_cplx* const* in)
{
    qmf_synthesise(*bank, out, in);
}

void TQS_Lqmf_synthesisCL_Head1Bit(tqs_qmf_synthesis_ctx* bank, float* out,
                                   const tqs_cplx* const* in)
{
    // A gain of 1 instead of 2 halves the output and leaves one bit of headroom.
    qmf_synthesise(*bank, out, in, kQmfSynthesisGain / 2);
}

void TQS_Lqmf_synthesisL(tqs_qmf_synthesis_ctx* bank, float* out, const float* in)
{
    qmf_synthesise_real(*bank, out, in);
}

void TQS_qmf_synthesisL_set_slot_increment(tqs_qmf_synthesis_ctx* bank, uint32_t increment)
{
    // Spaces the input slots of the real path; output slots stay `bands` samples apart.
    bank->slot_increment = increment;
}

uint32_t TQS_qmf_synthesisL_get_delay(const tqs_qmf_synthesis_ctx* bank)
{
    // One sample more than the analysis, so 289 for five periods of 64 bands.
    return bank->synthesis_delay();
}

void TQS_qmf_synthesisL_copy_states(tqs_qmf_synthesis_ctx* to, const tqs_qmf_synthesis_ctx* from)
{
    // The length is taken from `to`, so both banks need the same bands and periods. The partial
    // sums have fixed places, which is why no ring position goes with them.
    std::copy_n(from->history, to->history_length(), to->history);
}
