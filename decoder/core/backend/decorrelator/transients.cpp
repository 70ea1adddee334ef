// Detects transients in the coupling region, which the all-pass filter would smear.
#include "common/q31.h"
#include "common/ring_position.h"
#include "decoder/core/backend/decorrelator/curves.h"
#include "decoder/core/backend/decorrelator/stages.h"

namespace omc {
namespace {

using namespace decorrelation;

// Log energies are natural logarithms over 32.
constexpr float kLogOfTwo = 0.02166085f;
constexpr float kLeastPower = 2.0e-9f;
constexpr float kLogOfLeastPower = -0.6259375f;

// Changes of the log energy over two blocks: 3.3 dB and 10.6 dB.
constexpr float kSteadyChange = 0.023703989f;
constexpr float kTransientChange = 0.076492086f;
constexpr float kChangeToIndex = 0.59170043f;

constexpr int kPowerBands = 3;
constexpr auto zep_omc_int_iPBTDPowerBandMapping =
    zep::ct::table<int, kDecorrSubbands>([](int subband) {
        return subband < 4 ? 0 : subband < 7 ? 1 : 2;
    });

// From 0.5 to 1.
constexpr auto zep_omc_int_logtable =
    zep::ct::table<float, 512>([](int i) { return zep::ct::log((511 + i) / 1022.0) / 32; });

// The logarithm of a power that was measured on coefficients scaled by 2^shift.
float log_power(float power, int shift)
{
    if (power <= std::ldexp(kLeastPower, 2 * shift)) return kLogOfLeastPower;
    const int doublings = std::max(headroom_bits(power), 0);
    const auto q15 = static_cast<size_t>(std::lrint((std::ldexp(power, doublings) - 0.5f) * 32768));
    return zep_omc_int_logtable[std::min(q15 >> 5, zep_omc_int_logtable.size() - 1)] -
           static_cast<float>(doublings + 2 * shift) * kLogOfTwo;
}

// Stores the energy of each sub-band, and returns the mean log energy of the power bands.
float measure(const float* coefficients, SubbandRange subbands, DecorrBandValues& energies)
{
    const int shift =
        std::clamp(headroom_bits(peak_of(coefficients, bins_of(subbands))) - 2, 0, 14);
    const float scale = std::ldexp(1.0f, shift);
    std::array<float, kPowerBands> powers{};
    energies = {};
    for (int subband = subbands.begin; subband < subbands.end; ++subband) {
        const float energy = energy_of(coefficients, bins_of(subband), scale);
        energies[subband] = energy / (scale * scale);
        float& power = powers[zep_omc_int_iPBTDPowerBandMapping[subband]];
        power = std::min(power + energy, 1.0f);
    }

    const int first = zep_omc_int_iPBTDPowerBandMapping[subbands.begin];
    const int last = subbands.end > 0 ? zep_omc_int_iPBTDPowerBandMapping[subbands.end - 1] : first;
    float mean = 0;
    for (int band = first; band <= last; ++band) {
        mean += zep_omc_int_recipr[last - first + 1] * log_power(powers[band], shift);
    }
    return mean;
}

// From 0 to 1. A fall counts half as much as a rise.
float soft_decision(float log_energy, float earlier_log_energy)
{
    if (log_energy < kSilentLogEnergy) return 0;
    const float rise = log_energy - earlier_log_energy;
    const float change = rise < 0 ? -rise / 2 : rise;
    if (change > kTransientChange) return 1;
    if (change < kSteadyChange) return 0;
    const auto q31 = static_cast<size_t>(zep::to_q31((change - kSteadyChange) * kChangeToIndex));
    return zep_omc_int_dcrd_exp_table[std::min(q31 >> 15, zep_omc_int_dcrd_exp_table.size() - 1)];
}

// Short blocks and gaps in the coupling count as transients, and so does the block after them.
void follow_transient(DecorrChannel& state, bool is_interrupted, float decision)
{
    if (is_interrupted) {
        state.transient = 1;
        state.hold_blocks = state.hold_blocks < 0 ? 1 : std::max(state.hold_blocks - 1, 0);
        return;
    }
    state.transient = std::max(kRelease * state.transient, state.hold_blocks > 0 ? 1 : decision);
    state.hold_blocks = -1;
}

}  // namespace

void zep_omc_int_decorr_transient_detection(decorr_ctx& decorr, const DecodedFrame& frame,
                                            int block, int channel, const float* coefficients)
{
    if (channel == 0) decorr.ring = zep::ring_next(decorr.ring, kDecorrRingSlots);
    DecorrChannel& state = decorr.channels[channel];
    DecorrHistory& history = state.history;
    const float log_energy = history.log_energies[decorr.ring] =
        measure(coefficients, decorr.coupled[block], history.subband_energies[decorr.ring]);

    const fed_chblk& coded = frame.blocks[block].channels[channel];
    const bool is_interrupted = coded.blksw || !coded.chincpl || !frame.blocks[block].cpl.cplinu;
    follow_transient(state, is_interrupted,
                     soft_decision(log_energy, history.log_energies[ring_slot(decorr, 2)]));
}

}  // namespace omc
