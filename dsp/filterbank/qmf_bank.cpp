/*
 * Answers how much memory a QMF bank needs, decides which parameters a family accepts, and binds a
 * record to its tables and FFTs. The order matters: `qmf_supports` must accept the parameters
 * before `qmf_configure` looks up their tables, and `qmf_clear` comes after it because the
 * history's length depends on the bands and periods just stored. Nothing is allocated here;
 * `history` and `scratch` point into memory that the caller of `qmf_open` supplies.
 */
#include "dsp/filterbank/qmf_bank.h"

#include <algorithm>

#include "dsp/dct/tables.h"
#include "dsp/fft/pair_selection.h"

namespace tqs {
namespace {

// A null entry means that there is no table of that kind for this band count.
struct BandTables {
    uint32_t bands;
    const float* analysis;
    const float* synthesis;
    const float* mini_twiddles;
    const float* full_twiddles;
};

// clang-format off
constexpr BandTables kBandTables[] = {
    { 8, tqs_cos_8_full_scl.data(),  tqs_cos_8_full.data(),  tqs_cos_8_ast_mini_twiddle.data(),  nullptr},
    {16, tqs_cos_16_full_scl.data(), tqs_cos_16_full.data(), tqs_cos_16_ast_mini_twiddle.data(), nullptr},
    {32, tqs_cos_32_full_scl.data(), tqs_cos_32_full.data(), tqs_cos_32_ast_mini_twiddle.data(), tqs_cos_32_full_twiddle.data()},
    {48, tqs_cos_48_full_scl.data(), tqs_cos_48_full.data(), tqs_cos_48_ast_mini_twiddle.data(), nullptr},
    {64, tqs_cos_64_full_scl.data(), tqs_cos_64_full.data(), nullptr,                            tqs_cos_64_full_twiddle.data()},
};
// clang-format on

const BandTables* find_tables(uint32_t bands)
{
    for (const BandTables& tables : kBandTables) {
        if (tables.bands == bands) return &tables;
    }
    return nullptr;
}

const float* flavour_twiddles(const BandTables& tables, int32_t flavour)
{
    // Any flavour other than the two named ones uses the full table.
    switch (flavour) {
        case TQS_QMF_NO_TWIDDLES: return nullptr;
        case TQS_QMF_MINI_TWIDDLES: return tables.mini_twiddles;
        default: return tables.full_twiddles;
    }
}

// The band count for which a query sizes the blocks.
uint32_t sized_bands(QmfFamily family, uint32_t bands)
{
    // The L family sizes each count up to 64 exactly, the S family only 64 itself. Everything else
    // is sized as 32.
    const bool is_exact = family == QmfFamily::l ? bands <= kQmfMaxBands : bands == kQmfMaxBands;
    return is_exact ? bands : kQmfMaxBands / 2;
}

}  // namespace

// Callers may rely on these exact sizes. They allow for a pointer to each slot of an analysis
// history, which our ring does without.
void qmf_query(QmfFamily family, QmfDirection direction, uint32_t bands, int32_t kind,
               uint32_t* static_bytes, uint32_t* scratch_bytes, uint32_t* record_bytes)
{
    constexpr int32_t kFivePeriodKinds = 3;
    constexpr size_t kPointerBytes = 8;
    const size_t slot_bytes = sized_bands(family, bands) * sizeof(float);
    const size_t spare_bytes = direction == QmfDirection::analysis ? kPointerBytes : 0;
    // Either of the two low bits of `kind` selects nine slots. For 64 bands an analysis then needs
    // (256 + 8) * 9 = 2376 bytes plus slack.
    const size_t slots = qmf_history_slots((kind & kFivePeriodKinds) != 0);
    *static_bytes = static_cast<uint32_t>((slot_bytes + spare_bytes) * slots + zep::kBufferSlack);
    *scratch_bytes = static_cast<uint32_t>(4 * slot_bytes + zep::kBufferSlack);
    *record_bytes = qmf_record_bytes(family) + zep::kRecordSlack;
}

bool qmf_supports(QmfFamily family, const QmfParams& params)
{
    const BandTables* tables = find_tables(params.bands);
    // This rejects 48 bands for the S family, whose blocks would be sized for 32.
    if (tables == nullptr || sized_bands(family, params.bands) < params.bands) return false;
    const bool needs_full_twiddles =
        params.flavour != TQS_QMF_NO_TWIDDLES && params.flavour != TQS_QMF_MINI_TWIDDLES;
    // A missing mini table is no obstacle: the pointer stays null and the modulation skips its
    // rotations.
    if (needs_full_twiddles && tables->full_twiddles == nullptr) return false;
    return params.periods == 4 || params.periods == 5;
}

void qmf_configure(QmfBank& bank, QmfDirection direction, const QmfParams& params)
{
    // The lookup is dereferenced at once, so the parameters must have passed `qmf_supports`.
    const BandTables& tables = *find_tables(params.bands);
    // Assigns the parameter part alone, which keeps the `history` and `scratch` pointers.
    static_cast<QmfParams&>(bank) = params;
    bank.window_twiddles = direction == QmfDirection::analysis ? tables.analysis : tables.synthesis;
    bank.flavour_twiddles = flavour_twiddles(tables, params.flavour);
    bank.pair = select_forward_pair(static_cast<int>(params.bands));
    bank.half_pair = select_forward_pair(static_cast<int>(params.bands / 2));
    bank.dct_table = dct_sine_table(params.bands);
    // Rows are contiguous by default; a custom increment has to be set again after each
    // configuration.
    bank.slot_increment = params.bands;
    bank.ring_position = 0;
}

void qmf_clear(QmfBank& bank)
{
    std::fill_n(bank.history, bank.history_length(), 0.0f);
}

}  // namespace tqs
