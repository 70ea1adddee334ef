// Reading the visualiser and the regulators for display. Nothing here needs the mutex.
#include <algorithm>
#include <numeric>
#include <span>

#include "postproc/base/list_params.h"
#include "postproc/control/pending_edit.h"
#include "zepdec/postproc/parameters.h"

using namespace nuv;

namespace {

// Bounds a merged level, since the power sum of several bands can exceed the reading of each one
// alone.
constexpr Values kVisualiserRange{kLowestReading, kHighestReading};

// A null `out` means that the caller does not want this list. Otherwise it must have room for
// `count` values.
template <class T>
void copy_bands(const PerBand<T>& bands, uint32_t count, T* out)
{
    if (out != nullptr) std::copy_n(bands.begin(), count, out);
}

bool are_valid_centres(std::span<const uint32_t> centres)
{
    // Equal neighbours pass. A falling pair must not: after centres 400 and 100 the first edge
    // would be 250, and the unsigned 2 * 100 - 250 in nuv_tvox_vis_custom_bands_get would wrap.
    const auto clash = [](uint32_t lower, uint32_t upper) {
        return lower > upper || upper <= kMinCentreHz || lower >= kMaxCentreHz;
    };
    // An empty list has no pair to clash and passes; the caller's loop then writes nothing.
    return centres.size() <= kMaxAnalysisBands &&
           std::adjacent_find(centres.begin(), centres.end(), clash) == centres.end();
}

struct Reading {
    int32_t gain;
    int32_t level;
};

// Of the analysis bands `start` to `end`, exclusive. Without any, the next one stands in.
Reading merge_bands(const VisualiserMeter& meter, uint32_t start, uint32_t end, uint32_t band_count)
{
    // `start` equals `band_count` once earlier bands have used up the analysis bands, hence the
    // limit: with 20 bands and `start` 20, band 19 is read.
    if (start == end) {
        const uint32_t band = std::min(start, band_count - 1);
        return {meter.gains[band], meter.levels[band]};
    }
    const int32_t gain_sum =
        std::accumulate(meter.gains.begin() + start, meter.gains.begin() + end, 0);
    const float level = power_sum(&meter.exact_levels[start], end - start);
    // The gain is a mean that rounds towards zero: -3 and -4 give -7 / 2 = -3. Without the cast
    // the division would be unsigned and a negative sum would become a huge one. The level is a
    // sum instead, turned into steps only after adding.
    return {gain_sum / static_cast<int32_t>(end - start),
            kVisualiserRange.clamp(level_to_steps(level))};
}

// Each pointer may be null on its own. If `arrays` is given, it needs an entry for each of the
// meter's arrays, and each entry is either null or has room for `bands` values.
void report_regulator(const RegulatorMeter& meter, uint32_t bands, uint32_t* array_count,
                      uint32_t* band_count, int32_t* const* arrays, int32_t* levels)
{
    const auto copy_limited = [bands](const PerBand<int32_t>& values, int32_t* out) {
        if (out == nullptr) return;
        for (uint32_t band = 0; band < bands; ++band) out[band] = kLevelValues.clamp(values[band]);
    };
    if (array_count != nullptr) *array_count = meter.array_count;
    if (band_count != nullptr) *band_count = bands;
    for (uint32_t index = 0; arrays != nullptr && index < meter.array_count; ++index) {
        copy_limited(meter.arrays[index], arrays[index]);
    }
    copy_limited(meter.levels, levels);
}

}  // namespace

void nuv_tvox_vis_bands_get(nuv_tvox_state* state, uint32_t* band_count, uint32_t* band_centres,
                            int32_t* gains, int32_t* levels)
{
    if (!all_given(state)) return;
    const RateConfig& rate = *state->config.rate;
    // One read serves both lists, so gains and levels come from the same copy.
    const VisualiserMeter meter = state->meters.read().visualiser;
    if (band_count != nullptr) *band_count = rate.band_count;
    copy_bands(rate.band_centres, rate.band_count, band_centres);
    copy_bands(meter.gains, rate.band_count, gains);
    copy_bands(meter.levels, rate.band_count, levels);
}

// Unlike in nuv_tvox_vis_bands_get, every pointer is required, even for a count of 0. A refused
// call leaves `gains` and `levels` as they were.
void nuv_tvox_vis_custom_bands_get(nuv_tvox_state* state, uint32_t count, const uint32_t* centres,
                                   int32_t* gains, int32_t* levels)
{
    if (!all_given(state, centres, gains, levels)) return;
    if (!are_valid_centres({centres, count})) return;
    const RateConfig& rate = *state->config.rate;
    const VisualiserMeter meter = state->meters.read().visualiser;

    uint32_t edge = 0;
    uint32_t end = 0;
    for (uint32_t index = 0; index < count; ++index) {
        // A band reaches as far above its centre as below it, but at most half-way to the next.
        const uint32_t next = index + 1 < count ? centres[index + 1] : rate.sample_rate / 2;
        // For centres 100, 200 and 400 at 48000 Hz the edges are min(200, 150) = 150, min(250,
        // 300) = 250 and min(550, 12200) = 550. Each edge is the lower end of the next band, so
        // `edge` must carry over between rounds.
        edge = std::min(2 * centres[index] - edge, (centres[index] + next) / 2);
        const uint32_t start = end;
        while (end < rate.band_count && rate.band_centres[end] < edge) ++end;

        const Reading reading = merge_bands(meter, start, end, rate.band_count);
        gains[index] = reading.gain;
        levels[index] = reading.level;
    }
}

void nuv_tvox_regulator_tuning_info_get(nuv_tvox_state* state, uint32_t* array_count,
                                        uint32_t* band_count, int32_t* const* arrays,
                                        int32_t* levels)
{
    if (!all_given(state)) return;
    // The record returned by read() is a temporary that lives until this statement ends, so
    // report_regulator can take its regulator by reference.
    report_regulator(state->meters.read().regulator, state->config.rate->band_count, array_count,
                     band_count, arrays, levels);
}

void nuv_tvox_woofer_regulator_tuning_info_get(nuv_tvox_state* state, uint32_t* array_count,
                                               uint32_t* band_count, int32_t* const* arrays,
                                               int32_t* levels)
{
    if (!all_given(state)) return;
    report_regulator(state->meters.read().woofer_regulator, state->config.rate->band_count,
                     array_count, band_count, arrays, levels);
}
