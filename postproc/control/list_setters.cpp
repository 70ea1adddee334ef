// The setters that take lists and records of a fixed shape.
#include <algorithm>
#include <cmath>

#include "common/saturate.h"
#include "postproc/base/list_params.h"
#include "postproc/control/pending_edit.h"
#include "zepdec/postproc/parameters.h"

using namespace nuv;

namespace {

// Values that the store has no room for are dropped.
template <size_t Size>
void set_list(PendingEdit& edit, std::array<int32_t, Size>& slots, uint32_t count,
              const int32_t* values, Values range)
{
    // With 12 values for 10 slots, the last two are not read into the store. With 4 values, slots
    // 4 to 9 keep what they had.
    for (size_t i = 0; i < std::min<size_t>(count, Size); ++i) {
        edit.set(slots[i], range.clamp(values[i]));
    }
}

// The fields of a record as its row clamps them.
template <size_t Fields>
std::array<int32_t, Fields> clamp_fields(const RecordParam<Fields>& row, const int32_t* values)
{
    // Reads exactly `Fields` values and has no count to check against, so the caller's record must
    // be at least that long.
    std::array<int32_t, Fields> fields;
    for (size_t i = 0; i < Fields; ++i) fields[i] = row.fields[i].clamp(values[i]);
    return fields;
}

// The row has the fields of `BassDrcBand` in their order. Empty when it is null or its levels do
// not rise.
std::optional<BassDrcBand> to_bass_drc_band(const int32_t* row)
{
    if (row == nullptr) return std::nullopt;
    // Entries 1, 3, 4 and 5 are the levels, and entry 2 between them is a gain. The test looks at
    // the values as given, before clamping. Equal neighbours pass: -480, -320, -320, 0 is
    // accepted, while -320, -480, -320, 0 is refused.
    const std::array levels{row[1], row[3], row[4], row[5]};
    if (!std::is_sorted(levels.begin(), levels.end())) return std::nullopt;
    const auto fields = clamp_fields(kBassDrcRow, row);
    return BassDrcBand{
        .enable = fields[0] != 0,
        .low_full_level = fields[1],
        .low_gain = fields[2],
        .low_knee_level = fields[3],
        .high_knee_level = fields[4],
        .high_full_level = fields[5],
        .high_gain = fields[6],
        .attack_ms = fields[7],
        .release_ms = fields[8],
        .makeup_gain = fields[9],
    };
}

// The size and the ratios are read as signed values, the switch and the selectors as unsigned.
nuv_tvox_adv_render_config to_render_config(const uint32_t* values)
{
    // The rows of the field table are used by position: the first is the size, the second serves
    // all ratios, and the last limits the selectors.
    constexpr Values kSizeRange = kRenderingConfigFields[0];
    constexpr Values kRatioRange = kRenderingConfigFields[1];
    constexpr auto kLastSelector = static_cast<uint32_t>(kRenderingConfigFields.back().high);
    constexpr int32_t kUnityQ15 = 1 << 15;

    nuv_tvox_adv_render_config config;
    if (values == nullptr) return config;
    // `values` moves on with each read, so the order of the statements from here to the return is
    // the layout of the record: size, ratios, switch, selectors.
    config.size = kSizeRange.clamp(static_cast<int32_t>(*values++));
    // A ratio scales the size, and the result must still be a valid size. Being below 1, a ratio
    // can only make it too small.
    const float least_ratio =
        static_cast<float>(kSizeRange.low) / static_cast<float>(config.size) * kUnityQ15;
    for (int32_t& ratio : config.ratios) {
        ratio = kRatioRange.clamp(static_cast<int32_t>(*values++));
        // Compares in Q15 without dividing. If the lowest size were 10 and the size 20, a ratio of
        // 8192 (0.25) would give 5, so it is raised to 10 / 20 * 32768 = 16384, which gives 10.
        // When the size is already the lowest, the least ratio comes to 32768 and saturates to
        // 32767, the largest Q15 value below 1.
        if (ratio * config.size < kSizeRange.low * kUnityQ15) {
            ratio = zep::saturate<int16_t>(std::lrint(least_ratio));
        }
    }
    config.flag = *values++ != 0;
    // Compared as unsigned, so a caller's negative number counts as a very large one and ends at
    // the last selector, not at 0.
    for (uint32_t& selector : config.selectors) selector = std::min(*values++, kLastSelector);
    return config;
}

}  // namespace

void nuv_tvox_advanced_headphone_virtualizer_rendering_config_set(nuv_tvox_state* state,
                                                                  const uint32_t* config)
{
    if (!all_given(state)) return;
    // A null `config` is not refused, unlike a null state: it stores a default record in place of
    // the present one.
    set_pending(state, state->pending.virtualizer.headphone_config, to_render_config(config),
                kHeadphoneRenderingConfig.group);
}

void nuv_tvox_advanced_speaker_virtualizer_rendering_config_set(nuv_tvox_state* state,
                                                                const uint32_t* config)
{
    if (!all_given(state)) return;
    set_pending(state, state->pending.virtualizer.speaker_config, to_render_config(config),
                kSpeakerRenderingConfig.group);
}

void nuv_tvox_complex_equalizer_tuning_set(nuv_tvox_state* state, const uint32_t* exponents,
                                           const int32_t* const* blocks)
{
    if (!all_given(state, exponents, blocks)) return;
    PendingEdit edit(*state, kComplexEqualizerTuning.group);
    // Both arrays need an entry for each of the instance's channels. The exponent is stored even
    // for a channel that has no block.
    for (uint32_t index = 0; index < state->config.max_channels; ++index) {
        ComplexEqualizerChannel& channel = state->pending.tail.complex_equalizer.channels[index];
        edit.set(channel.exponent,
                 kComplexEqualizerTuning.values.clamp(static_cast<int32_t>(exponents[index])));
        // A null block switches the channel off and leaves its stored block as it was.
        // `channel.active` is read back just below, so it must be set first.
        edit.set(channel.active, blocks[index] != nullptr);
        if (channel.active) {
            // The full integer range makes the clamp pass the block's values through unchanged.
            set_list(edit, channel.block, kComplexEqualizerTuning.length, blocks[index],
                     {INT32_MIN, INT32_MAX});
        }
    }
}

void nuv_tvox_bass_mbdrc_tuning_set(nuv_tvox_state* state, const int32_t* const* rows)
{
    if (!all_given(state, rows)) return;
    PendingEdit edit(*state, kBassDrcRow.group);
    for (BassDrcBand& slot : state->pending.tail.bass_drc.bands) {
        // `rows` has one pointer for each band and moves on even when a row is refused, so the
        // later rows still meet their own bands. A refused band keeps its old tuning, and the
        // others are still stored.
        if (const std::optional<BassDrcBand> band = to_bass_drc_band(*rows++)) {
            edit.set(slot, *band);
        }
    }
}

void nuv_tvox_virtual_bass_subgains_set(nuv_tvox_state* state, uint32_t count, const int32_t* gains)
{
    if (!all_given(state) || !is_list(count, gains)) return;
    PendingEdit edit(*state, kFftSubgains.group);
    set_list(edit, state->pending.fft_bass.subgains, count, gains, kFftSubgains.values);
}

void nuv_tvox_virtual_bass_harmgains_set(nuv_tvox_state* state, uint32_t count,
                                         const int32_t* gains)
{
    if (!all_given(state) || !is_list(count, gains)) return;
    PendingEdit edit(*state, kInlineHarmonicGains.group);
    set_list(edit, state->pending.inline_bass.harmonic_gains, count, gains,
             kInlineHarmonicGains.values);
}

void nuv_tvox_virtual_bass_hybgains_set(nuv_tvox_state* state, uint32_t count, const int32_t* gains)
{
    if (!all_given(state) || !is_list(count, gains)) return;
    PendingEdit edit(*state, kInlineHybridGains.group);
    set_list(edit, state->pending.inline_bass.hybrid_gains, count, gains,
             kInlineHybridGains.values);
}

void nuv_tvox_virtual_bass_compressor_tuning_set(nuv_tvox_state* state, const int32_t* values)
{
    if (!all_given(state, values)) return;
    // The order of the seven values is that of the fields below. They are clamped first and then
    // stored as one record, so a single changed value replaces the whole compressor setting.
    const auto fields = clamp_fields(kInlineCompressor, values);
    const BassCompressorParams compressor{
        .enable = fields[0] != 0,
        .makeup_gain = fields[1],
        .threshold = fields[2],
        .ratio = fields[3],
        .knee_width = fields[4],
        .attack_ms = fields[5],
        .release_ms = fields[6],
    };
    set_pending(state, state->pending.inline_bass.compressor, compressor, kInlineCompressor.group);
}

void nuv_tvox_regulator_stress_amount_set(nuv_tvox_state* state, uint32_t count,
                                          const int32_t* amounts)
{
    if (!all_given(state) || !is_list(count, amounts)) return;
    RegulatorParams& regulator = state->pending.tail.regulator;
    PendingEdit edit(*state, kStressAmounts.group);
    // The count is stored beside the amounts and is cut to the room there is, so it cannot claim
    // more entries than the store holds. An empty list sets it to 0 and leaves the amounts in
    // place.
    edit.set(regulator.stress_count, std::min(count, kStressAmounts.length));
    set_list(edit, regulator.stress_amounts, count, amounts, kStressAmounts.values);
}

void nuv_tvox_regulator_sibilance_suppress_amounts_set(nuv_tvox_state* state, uint32_t count,
                                                       const int32_t* const* rows)
{
    if (!all_given(state) || !is_list(count, rows)) return;
    RegulatorParams& regulator = state->pending.tail.regulator;
    PendingEdit edit(*state, kSibilanceAmountRows.group);
    edit.set(regulator.sibilance_count, std::min(count, kRegulatorChannels));
    // Runs to the stored count, which is already cut to `kRegulatorChannels`, so rows beyond that
    // are not read. Each row that is given must have the full row length, since only the number of
    // rows comes from the caller.
    for (uint32_t row = 0; row < regulator.sibilance_count; ++row) {
        if (rows[row] == nullptr) continue;  // keeps its values
        set_list(edit, regulator.sibilance_amounts[row], kSibilanceAmountRows.length, rows[row],
                 kSibilanceAmountRows.values);
    }
}
