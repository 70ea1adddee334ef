// The values are given for 48 kHz and carried over to the other rates so that times stay the same.
// docs/tables.md says which parts are our design.
#include "postproc/leveling/volume/rate_params.h"

#include "common/const_math.h"
#include "postproc/leveling/bands/hearing_weights.h"

namespace nuv {
namespace {

namespace ct = zep::ct;

// Carries per-block constants from 48 kHz to another rate. The stretch is how much longer a block
// lasts than at 48 kHz: 1 at 48 kHz, about 1.088 at 44.1 kHz and 1.5 at 32 kHz.
class BlockRate {
public:
    constexpr explicit BlockRate(uint32_t base_rate) : stretch_(48000.0 / base_rate) {}

    constexpr double seconds() const { return stretch_ * kBaseBlockFrames / 48000; }

    // Each takes the value for 48 kHz.
    constexpr float keep(double value) const
    {
        // A share that is kept compounds from block to block, so it is raised to the stretch and
        // not multiplied by it. A keep of 0.9 becomes 0.9^1.5, about 0.854, at 32 kHz, which gives
        // the same decay per second.
        return static_cast<float>(ct::pow(value, stretch_));
    }
    constexpr float step(double value) const { return static_cast<float>(value * stretch_); }
    constexpr uint32_t length(double blocks) const
    {
        // Longer blocks mean fewer of them, hence the division: 375 blocks become 250 at 32 kHz
        // and 345 at 44.1 kHz, rounded to the nearest block.
        return static_cast<uint32_t>(ct::round(blocks / stretch_));
    }

private:
    double stretch_;
};

// They behave like a smoother of power with the given half-life, which grows by `growth` per band.
constexpr BandFollowers make_followers(BlockRate rate, double half_life, double growth = 1)
{
    BandFollowers followers{};
    for (size_t band = 0; band < kMaxAnalysisBands; ++band, half_life *= growth) {
        const double keep = ct::exp2(-rate.seconds() / half_life);
        // Scaling a power by `1 - keep` or by `keep` is an addition on the level scale, so both
        // shares are stored as negative level offsets.
        followers.rise_lag[band] = db_to_level(10 * ct::log10(1 - keep));
        followers.fall_step[band] = db_to_level(10 * ct::log10(keep));
        // Both shares lie between 0 and 1, and the rise share is the larger. A keep of 0.5 gives
        // 0.75 for rising and about 0.35 for falling.
        followers.rise_share[band] = static_cast<float>(1 - keep * keep);
        followers.fall_share[band] = static_cast<float>(1 - ct::pow(keep, 0.62148));
    }
    return followers;
}

constexpr SpreadingFilter make_spreading(unsigned band_count)
{
    SpreadingFilter filter{{1, 0.7558391f, 0.3252421f, 0.07883591f, 0.01056915f}, {}, band_count};
    for (size_t band = 0; band < band_count; ++band) {
        float total = filter.taps[0];
        for (size_t distance = 1; distance < filter.taps.size(); ++distance) {
            // Neighbours beyond either end are left out of the sum, so the weight makes up for the
            // missing taps. Band 0 has neighbours on one side only and gets 1 / 2.170, about
            // 0.461; a band with four neighbours on both sides gets 1 / 3.341, about 0.299.
            if (band >= distance) total += filter.taps[distance];
            if (band + distance < band_count) total += filter.taps[distance];
        }
        filter.weights[band] = 1 / total;
    }
    return filter;
}

// The time constants run geometrically from that of band 0 to that of the top five bands.
constexpr BandValues graded_keeps(BlockRate rate, double lowest, double highest)
{
    constexpr int kFirstTopBand = 15;
    return ct::table<float, kMaxAnalysisBands>([=](int band) {
        const double way = std::min(band, kFirstTopBand) / double{kFirstTopBand};
        // The exponent is 1 at band 0, which gives `lowest`, and log(highest) / log(lowest) from
        // band 15 up, which gives `highest`. Both ends must lie strictly between 0 and 1, or the
        // logarithms break down.
        return rate.keep(ct::pow(lowest, ct::pow(ct::log(highest) / ct::log(lowest), way)));
    });
}

// `silence_length` is already in blocks of the target rate and is not converted. The attack and
// release exponents go through `step`, since scaling an exponent of two equals raising the
// resulting factor to the stretch.
constexpr nuv_tvox_volume_rate_params make_params(RateFamily family, unsigned band_count,
                                                  int32_t silence_length)
{
    constexpr float kLowestBandLift = 0.037944f;
    constexpr double kQuarterSecondKeep = 0.9853216;
    const auto index = static_cast<size_t>(family);
    const BlockRate rate(kBaseRates[index]);

    BandValues level_offsets = kHearingWeights[index];
    level_offsets[0] += kLowestBandLift;
    return {
        .band_count = band_count,
        .level_offsets = level_offsets,
        .onset = {.flux_threshold = db_to_level(20.0 * band_count),
                  .adaptation_keep = rate.keep(kQuarterSecondKeep),
                  .silence_length = silence_length},
        .spectrum = {.skew_keep = rate.keep(0.9440609),
                     .peak_decay = rate.keep(kQuarterSecondKeep),
                     .flux_low = rate.step(0.005),
                     .flux_high = rate.step(0.02)},
        .fast_followers = make_followers(rate, 0.015),
        .slow_followers = make_followers(rate, 0.05),
        .modeler_followers = make_followers(rate, 0.11887, 1.02),
        .spreading = make_spreading(band_count),
        .programme = {.emission_step = rate.step(0.05333333),
                      .release_exponent = rate.step(-0.0008286512),
                      .attack_exponent = rate.step(-0.003525142),
                      .hold_length = rate.length(375),
                      .hold_decay = rate.keep(0.999538),
                      .confidence_keep = rate.keep(kQuarterSecondKeep)},
        .leveler = {.time_coefs = {rate.keep(0.6909564), rate.keep(0.1574901), rate.keep(0.9926337),
                                   rate.keep(0.9637071), rate.keep(0.9778444), rate.keep(0.894023)},
                    .block_seconds = static_cast<float>(rate.seconds()),
                    .long_quiet_length = rate.length(940),
                    .target_step = rate.step(0.0019692308),
                    .time_scale = static_cast<float>(-10.24 / rate.seconds() / std::numbers::ln2)},
        .ieq = {.spectrum_rise_keep = graded_keeps(rate, 0.6765493, 0.930213),
                .spectrum_fall_keep = rate.keep(0.9926337),
                .gain_keep = graded_keeps(rate, 0.9976711, 0.9874848)},
    };
}

// volume_rate_params indexes this by family alone, so the entries must stand in the order of the
// family indices. The band count differs as well: 19 at 32 kHz, 20 at the others.
constexpr std::array<nuv_tvox_volume_rate_params, kRateFamilies> kRateParams{
    make_params(RateFamily::k48000, 20, 47),
    make_params(RateFamily::k44100, 20, 44),
    make_params(RateFamily::k32000, 19, 32),
};

}  // namespace

// The reference points into a constant table, so it stays valid for the whole run and can be kept.
const nuv_tvox_volume_rate_params& volume_rate_params(const RateConfig& rate)
{
    return kRateParams[rate.family_index()];
}

}  // namespace nuv
