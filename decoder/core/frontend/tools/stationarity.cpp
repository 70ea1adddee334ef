/*
 * Measures how much the exponents jump from bin to bin, weighting each jump by the power of the
 * bin before it, and updates the link's flag with hysteresis.
 */
#include "decoder/core/frontend/tools/stationarity.h"

#include <cstdlib>

#include "decoder/core/frontend/records/audio_frame.h"
#include "decoder/core/frontend/tools/bit_allocation.h"

namespace omc {
namespace {

// Of the weighted mean exponent step, relative to the largest possible one.
constexpr float kSetThreshold = 0.45f;
constexpr float kClearThreshold = 0.4f;
constexpr int kLargestStep = 2;
constexpr int kLimitWithoutWeight = 32767;

}  // namespace

void zep_omc_int_decorr_exm_stationarity_control(decorr_link& link, const int16_t* exponents,
                                                 bool enable, int expstr, BinRange bins)
{
    // On this path the flag keeps its last value.
    if (!link.detection_enabled || !enable || expstr != kExpD15) return;
    int weighted_steps = 0;
    int total_weight = 0;
    for (int bin = bins.start + 1; bin < bins.end; ++bin) {
        const int weight = exponent_to_psd(exponents[bin - 1]);
        weighted_steps += std::abs(exponents[bin] - exponents[bin - 1]) * weight;
        total_weight += weight;
    }
    const auto roughness = static_cast<float>(weighted_steps);
    // Without any weight the fallback keeps the limit positive, so a roughness of 0 clears the
    // flag; a limit of 0 would leave a set flag standing.
    const auto limit =
        static_cast<float>(total_weight > 0 ? kLargestStep * total_weight : kLimitWithoutWeight);
    // With a total weight of 1000 the limit is 2000: the flag is set above 900 and then holds down
    // to 800.
    link.is_stationary = link.is_stationary ? roughness >= kClearThreshold * limit
                                            : roughness > kSetThreshold * limit;
}

}  // namespace omc
