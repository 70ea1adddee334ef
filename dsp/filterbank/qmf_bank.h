// The record that all QMF banks share, analysis and synthesis of both families, and its set-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/carver.h"
#include "dsp/simd.h"
#include "zepdec/dsp/qmf.h"

namespace tqs {

enum class QmfDirection { analysis, synthesis };
enum class QmfFamily { l, s };

struct QmfParams {
    uint32_t bands;
    uint32_t slots;
    int32_t flavour;
    uint32_t periods;
    const float* prototype;
};

struct QmfBank : QmfParams {
    const float* window_twiddles;   // between the windowing and the FFT
    const float* flavour_twiddles;  // may be null
    const tqs_fft_pair* pair;
    const tqs_fft_pair* half_pair;  // real path
    const float* dct_table;         // real path
    float* history;                 // analysis: a ring of past slots; synthesis: partial sums
    tqs_cplx* scratch;              // 2M values
    uint32_t slot_increment;
    uint32_t ring_position;

    size_t history_slots() const { return 2 * periods - 1; }
    size_t history_length() const { return history_slots() * bands; }
    uint32_t analysis_delay() const { return periods * bands - bands / 2; }
    uint32_t synthesis_delay() const { return analysis_delay() + 1; }
};

inline constexpr uint32_t kQmfMaxBands = 64;

constexpr uint32_t qmf_history_slots(bool five_periods)
{
    return five_periods ? 9 : 7;
}

constexpr uint32_t qmf_record_bytes(QmfFamily family)
{
    return family == QmfFamily::l ? 120 : 112;
}

void qmf_query(QmfFamily family, QmfDirection direction, uint32_t bands, int32_t kind,
               uint32_t* static_bytes, uint32_t* scratch_bytes, uint32_t* record_bytes);

bool qmf_supports(QmfFamily family, const QmfParams& params);

// Binds supported parameters and their tables; leaves the samples of the history alone.
void qmf_configure(QmfBank& bank, QmfDirection direction, const QmfParams& params);

void qmf_clear(QmfBank& bank);

// `Bank` is one of the public record types, which name their family and direction.
template <class Bank>
Bank* qmf_open(const QmfParams& params, void* static_mem, void* scratch_mem, void* record_mem)
{
    static_assert(sizeof(Bank) <= qmf_record_bytes(Bank::kFamily));
    if (!qmf_supports(Bank::kFamily, params)) return nullptr;
    Bank* bank = zep::place_record<Bank>(record_mem);
    bank->history = tqs_align32(static_cast<float*>(static_mem));
    bank->scratch = tqs_align32(static_cast<tqs_cplx*>(scratch_mem));
    qmf_configure(*bank, Bank::kDirection, params);
    qmf_clear(*bank);
    return bank;
}

template <QmfFamily Family, QmfDirection Direction>
struct QmfBankOf : QmfBank {
    static constexpr QmfFamily kFamily = Family;
    static constexpr QmfDirection kDirection = Direction;
};

// The dimensions of a bank, known to the compiler as far as that pays: every stream runs through
// 64-band banks, where a fixed M turns the distances between segments into constants.
template <size_t Periods, size_t FixedBands = 0>
struct QmfShape {
    static constexpr size_t kSegments = 2 * Periods;

    ZEP_INLINE static size_t bands(const QmfBank& bank)
    {
        return FixedBands != 0 ? FixedBands : bank.bands;
    }

    // The taps of the phases from `phase` on, as polyphase.h wants them. With four periods the even
    // segments enter negated.
    template <class V>
    ZEP_INLINE static auto taps(const float* prototype, size_t bands, size_t phase)
    {
        return [=](size_t segment) {
            const V values = simd::load<V>(prototype + segment * bands + phase);
            return Periods == 4 && segment % 2 == 0 ? -values : values;
        };
    }
};

template <class Run>
void with_shape(const QmfBank& bank, Run run)
{
    if (bank.periods == 4) {
        run(QmfShape<4>{});
    } else if (bank.bands == kQmfMaxBands) {
        run(QmfShape<5, kQmfMaxBands>{});
    } else {
        run(QmfShape<5>{});
    }
}

// Each runs the bank's number of slots.
void qmf_analyse(QmfBank& bank, tqs_cplx* const* out, const float* in);
void qmf_analyse_real(QmfBank& bank, float* out, const float* in);

inline constexpr float kQmfSynthesisGain = 2;
void qmf_synthesise(QmfBank& bank, float* out, const tqs_cplx* const* in,
                    float gain = kQmfSynthesisGain);
void qmf_synthesise_real(QmfBank& bank, float* out, const float* in);

}  // namespace tqs
