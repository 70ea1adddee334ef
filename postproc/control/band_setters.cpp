// The setters that take values at centre frequencies of the caller's choice.
#include "postproc/base/list_params.h"
#include "postproc/control/pending_edit.h"
#include "zepdec/postproc/parameters.h"

using namespace nuv;

namespace {

// Whether a band list has its lists, or is empty.
bool is_band_list(uint32_t count, const uint32_t* centres, const void* gains)
{
    return is_list(count, centres) && is_list(count, gains);
}

// Matches the caller's centres to the band centres that the instance's rate uses. The callers
// check the result before they interpolate, so centres reported as invalid do not get that far.
MapResult map_centres(const nuv_tvox_state& state, BandMapper& mapper, uint32_t count,
                      const uint32_t* centres)
{
    return NUV_TVOX_PVT_band_freqs_map(mapper, state.config.rate->used_band_centres(),
                                       {centres, count});
}

// Returns whether any band changed.
bool set_bands(PendingEdit& edit, PerBand<int32_t>& slot, const BandMapper& mapper,
               const int32_t* values, Values range)
{
    // Works on a copy, so that the slot is written in one step by `edit.set`, which reports
    // whether the new bands differ. Starting from the present values means that a band the
    // interpolation does not write keeps its old value.
    PerBand<int32_t> bands = slot;
    interpolate_bands(mapper, values, range.low, range.high, bands);
    return edit.set(slot, bands);
}

// The caller's lists, borrowed for the length of one call. Entry i of each list belongs to centre
// i.
struct RegulatorLists {
    uint32_t count;
    const uint32_t* centres;
    const int32_t* low_thresholds;
    const int32_t* high_thresholds;
    const int32_t* isolated;
};

// Serves both the main and the woofer tuning. They differ in the row, which gives the group and
// the value range, and in the tuning that receives the result.
void NUV_TVOX_PVT_regulator_tuning_unpack(nuv_tvox_state& state, const RegulatorLists& lists,
                                          const ListParam& row, RegulatorTuning& tuning)
{
    const uint32_t count = lists.count;
    // The four lists are checked before the edit opens, so a call that lacks one of them changes
    // nothing, not even the thresholds it did supply.
    if (!is_list(count, lists.centres) || !is_list(count, lists.low_thresholds) ||
        !is_list(count, lists.high_thresholds) || !is_list(count, lists.isolated)) {
        return;
    }
    PendingEdit edit(state, row.group);
    // The main and the woofer tuning share this mapper, so it has to be mapped for the lists at
    // hand before it is used.
    BandMapper& mapper = state.mappers.regulator;
    if (map_centres(state, mapper, lists.count, lists.centres) == MapResult::invalid) return;

    set_bands(edit, tuning.low_thresholds, mapper, lists.low_thresholds, row.values);
    set_bands(edit, tuning.high_thresholds, mapper, lists.high_thresholds, row.values);
    PerBand<bool> isolated = tuning.isolated;
    interpolate_flags(mapper, lists.isolated, isolated);
    edit.set(tuning.isolated, isolated);
}

// Has to run after the new gains are stored in the channel, since it reads them from there. A gain
// of 96, which is 6 dB, becomes 96 / 32768 = 0.00293. Times the constant that is an exponent of
// 0.997, so a linear gain of about 1.995.
void derive_linear_gains(ProcessOptimizerChannel& channel, uint32_t band_count)
{
    // A gain in 1/16 dB, read as Q15, times this is its exponent of two.
    constexpr float kLog2GainPerQ15Unit = 340.16544f;
    PerBand<float> q15_gains;
    for (size_t band = 0; band < q15_gains.size(); ++band) {
        q15_gains[band] = static_cast<float>(channel.gains[band]) * 0x1p-15f;
    }
    NUV_TVOX_PVT_gain_ramp(channel.linear_gains.data(), q15_gains.data(), band_count,
                           kLog2GainPerQ15Unit);
    channel.headroom_exponent = 0;
}

}  // namespace

void nuv_tvox_ieq_bands_set(nuv_tvox_state* state, uint32_t count, const uint32_t* centres,
                            const int32_t* gains)
{
    if (!all_given(state) || !is_band_list(count, centres, gains)) return;
    PendingEdit edit(*state, kIeqBands.group);
    BandMapper& mapper = state->mappers.ieq;
    if (map_centres(*state, mapper, count, centres) == MapResult::invalid) return;
    set_bands(edit, state->pending.volume.ieq_gains, mapper, gains, kIeqBands.values);
}

void nuv_tvox_graphic_equalizer_bands_set(nuv_tvox_state* state, uint32_t count,
                                          const uint32_t* centres, const int32_t* gains)
{
    if (!all_given(state) || !is_band_list(count, centres, gains)) return;
    PendingEdit edit(*state, kGraphicEqualizerBands.group);
    BandMapper& mapper = state->mappers.graphic_equalizer;
    if (map_centres(*state, mapper, count, centres) == MapResult::invalid) return;
    set_bands(edit, state->pending.tail.graphic_equalizer.gains, mapper, gains,
              kGraphicEqualizerBands.values);
}

void nuv_tvox_audio_optimizer_bands_set(nuv_tvox_state* state, uint32_t count,
                                        const uint32_t* centres, const int32_t* const* gains)
{
    static constexpr PerBand<int32_t> kFlat{};
    if (!all_given(state) || !is_band_list(count, centres, gains)) return;
    // Without a tail the commit puts the old tail parameters back, so the work below would have no
    // effect.
    if (!state->config.has_tail()) return;
    PendingEdit edit(*state, kAudioOptimizerBands.group);
    BandMapper& mapper = state->mappers.audio_optimizer;
    if (map_centres(*state, mapper, count, centres) == MapResult::invalid) return;
    // `gains` holds one pointer for each of the instance's channels. A channel whose list is null
    // is set flat rather than left as it was.
    for (uint32_t channel = 0; channel < state->config.max_channels; ++channel) {
        // An empty list may have no lists at all.
        const int32_t* list =
            gains != nullptr && gains[channel] != nullptr ? gains[channel] : kFlat.data();
        set_bands(edit, state->pending.tail.audio_optimizer.gains[channel], mapper, list,
                  kAudioOptimizerBands.values);
    }
}

void nuv_tvox_process_optimizer_bands_set(nuv_tvox_state* state, uint32_t count,
                                          const uint32_t* centres, const int32_t* gains)
{
    if (!all_given(state) || !is_band_list(count, centres, gains)) return;
    PendingEdit edit(*state, kProcessOptimizerBands.group);
    BandMapper& mapper = state->mappers.process_optimizer;
    auto& channels = state->pending.process_optimizer.channels;
    if (map_centres(*state, mapper, count, centres) == MapResult::invalid) {
        // The other band setters keep their old values when the centres are invalid, but this one
        // returns all channels to their defaults. That goes round `edit.set`, so the edit has to
        // be marked by hand.
        channels.fill({});
        edit.mark();
        return;
    }
    for (ProcessOptimizerChannel& channel : channels) {
        if (set_bands(edit, channel.gains, mapper, gains, kProcessOptimizerBands.values)) {
            derive_linear_gains(channel, mapper.band_count);
        }
        // The lists of the channels follow each other in one array: with 20 bands, the third
        // channel starts at index 40. The step is due even when a channel's gains did not change.
        gains += count;
    }
}

void nuv_tvox_regulator_tuning_set(nuv_tvox_state* state, uint32_t count, const uint32_t* centres,
                                   const int32_t* low_thresholds, const int32_t* high_thresholds,
                                   const int32_t* isolated)
{
    if (!all_given(state)) return;
    NUV_TVOX_PVT_regulator_tuning_unpack(
        *state, {count, centres, low_thresholds, high_thresholds, isolated}, kRegulatorTuning,
        state->pending.tail.regulator.main);
}

void nuv_tvox_woofer_regulator_tuning_set(nuv_tvox_state* state, uint32_t count,
                                          const uint32_t* centres, const int32_t* low_thresholds,
                                          const int32_t* high_thresholds, const int32_t* isolated)
{
    if (!all_given(state)) return;
    NUV_TVOX_PVT_regulator_tuning_unpack(
        *state, {count, centres, low_thresholds, high_thresholds, isolated}, kWooferRegulatorTuning,
        state->pending.tail.regulator.woofer);
}
