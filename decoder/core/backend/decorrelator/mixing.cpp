// Runs the all-pass filter and mixes its output into the coupling region.
#include "decoder/core/backend/base/sample_block.h"
#include "decoder/core/backend/decorrelator/stages.h"

namespace omc {
namespace {

using namespace decorrelation;

// A sub-band whose target is below this is held inverted while nothing is mixed into it.
constexpr float kLeastUprightTarget = -0.2f;
// The drop in energy that a sub-band may show, as a share of its smoothed energy, before the
// limiter turns its gain down.
constexpr float kAllowedDecay = 2.0f / 3;

// The range is shared by all channels and only grows until a reset, so the filter rings on in
// sub-bands that are no longer coupled. The first range replaces the empty one: merging 6 to 14
// with an empty range at 0 would give 0 to 14.
void widen_filtered_range(decorr_ctx& decorr, bool is_coupling, SubbandRange coupled)
{
    SubbandRange& filtered = decorr.filtered;
    if (is_coupling && filtered.begin == filtered.end) {
        filtered = coupled;
    } else {
        filtered = {std::min(filtered.begin, coupled.begin), std::max(filtered.end, coupled.end)};
    }
}

// The current ring slot holds the input of four blocks ago, and is emptied for this block's.
void run_filter(const decorr_ctx& decorr, DecorrChannel& state)
{
    const auto input = [&](int age) {
        return state.history.filter_inputs[ring_slot(decorr, age)].data();
    };
    const auto output = [&](int age) {
        return state.history.filter_outputs[ring_slot(decorr, age)].data();
    };
    const BinRange bins = bins_of(decorr.filtered);
    // Clears the whole block, because bins outside the filtered range would otherwise keep the
    // output of four blocks ago.
    clear_block(output(0));
    simd::for_each(bins.end - bins.start, [&]<class V>(V, size_t offset) {
        const size_t bin = bins.start + offset;
        V sum{};
        const auto add_taps = [&](const auto& weights, const auto& past) {
            for (size_t tap = 0; tap < weights.size(); ++tap) {
                const V value = simd::load<V>(past(zep_omc_int_flt_delays[tap]) + bin);
                sum = simd::mul_add(simd::splat<V>(weights[tap]), value, sum);
            }
        };
        add_taps(state.filter.numerator, input);
        add_taps(state.filter.denominator, output);
        simd::store(output(0) + bin, sum);
        // With four ring slots, age 4 and age 0 are the same slot. Emptying it before the taps are
        // added would lose the oldest input. The feedback looks back only three blocks, so the
        // output slot has no such overlap.
        simd::store(input(0) + bin, V{});
    });
}

// After a steady energy of 1, a block of silence gives a smoothed energy of 0.5, a held energy of
// 1 and a drop of 0.5. The allowance is 0.333 and the gain 0.667. A second silent block brings the
// gain to about 0.26.
void update_limiter(DecayLimiter& limiter, float energy, float previous_energy)
{
    limiter.smoothed_energy = 0.5f * energy + 0.5f * limiter.smoothed_energy;
    limiter.held_energy = std::max(previous_energy, kRelease * limiter.held_energy);
    limiter.energy_drop = 0.5f * limiter.energy_drop + 0.5f * (limiter.held_energy - energy);
    const float allowed = kAllowedDecay * limiter.smoothed_energy;
    // The allowance is not negative, so the division is reached only with a drop above 0.
    limiter.gain = allowed < limiter.energy_drop ? allowed / limiter.energy_drop : 1;
}

// How much of the way to its target a sub-band may go.
float effect_depth(const DecorrChannel& state, int subband)
{
    const float gain = state.history.limiters[subband].gain;
    // A gain of 0.667 permits a depth of 0.444, but a transient of 0.7 cuts that to 0.3. A
    // transient of 1 stops the effect altogether.
    return std::min(gain * gain, 1 - state.transient);
}

// Takes this block's energy from the current ring slot, which must therefore be filled before the
// channel is processed.
void update_subband(const decorr_ctx& decorr, DecorrChannel& state, int subband, float target)
{
    DecorrHistory& history = state.history;
    update_limiter(history.limiters[subband], history.subband_energies[decorr.ring][subband],
                   history.subband_energies[ring_slot(decorr, 1)][subband]);
    float& sign = history.latched_signs[subband];
    if (effect_depth(state, subband) > 0) {
        sign = 0;
    } else if (sign == 0) {
        // The sign is chosen once, when the depth reaches 0, and then held until the depth rises
        // again. A target of -0.1 latches 1 and one of -0.3 latches -1; later targets cannot flip
        // the sub-band while it rests.
        sign = target >= kLeastUprightTarget ? 1 : -1;
    }
}

void mix_subband(const DecorrChannel& state, int subband, float target, const float* filtered,
                 float* coefficients)
{
    // At no depth the sub-band keeps its level, with the sign of its target or the latched one.
    const float latched = state.history.latched_signs[subband];
    const float at_rest = latched != 0 ? latched : target >= 0 ? 1 : -1;
    // The squares of the two weights add up to 1 when the limiter gain is 1, which keeps the
    // level. A target of 0.6 at full depth gives 0.6 direct and 0.8 filtered; at half depth it
    // gives 0.8 and 0.6. At depth 0 the direct weight is 1 or -1 and the filtered one vanishes.
    const float direct = at_rest + effect_depth(state, subband) * (target - at_rest);
    const float diffuse = state.polarity * state.history.limiters[subband].gain *
                          std::sqrt(std::max(0.0f, 1 - direct * direct));
    const BinRange bins = bins_of(subband);
    for (int bin = bins.start; bin < bins.end; ++bin) {
        coefficients[bin] = direct * coefficients[bin] + diffuse * filtered[bin];
    }
}

}  // namespace

void zep_omc_int_decorr_process(decorr_ctx& decorr, const DecodedFrame& frame, int block,
                                int channel, float* coefficients)
{
    const bool is_coupling = frame.blocks[block].cpl.cplinu;
    const fed_chblk& coded = frame.blocks[block].channels[channel];
    const SubbandRange subbands = decorr.coupled[block];
    DecorrChannel& state = decorr.channels[channel];
    const DecorrBandValues& targets = state.targets[block];

    // These steps run for every channel and block, even where nothing is mixed below, so that
    // filter and limiters stay in step with the ring.
    widen_filtered_range(decorr, is_coupling, subbands);
    run_filter(decorr, state);
    for (int subband = subbands.begin; subband < subbands.end; ++subband) {
        update_subband(decorr, state, subband, targets[subband]);
    }

    const bool is_audible = state.history.log_energies[decorr.ring] >= kSilentLogEnergy;
    // Leaving here keeps the input slot as the filter run emptied it, so the filter hears silence
    // for this block.
    if (!is_coupling || !coded.chincpl || is_excluded(frame, channel) || !is_audible) return;

    // Short blocks have their bins in another order, so the filter gets silence for them.
    if (!coded.blksw) {
        const BinRange bins = bins_of(subbands);
        float* input = state.history.filter_inputs[decorr.ring].data();
        clear_block(input);
        // The input must be copied before the mixing overwrites the coefficients, or the filter
        // would be fed its own output. It comes out from the next block on.
        std::copy(coefficients + bins.start, coefficients + bins.end, input + bins.start);
    }
    const float* filtered = state.history.filter_outputs[decorr.ring].data();
    for (int subband = subbands.begin; subband < subbands.end; ++subband) {
        mix_subband(state, subband, targets[subband], filtered, coefficients);
    }
}

}  // namespace omc
