/*
 * Turns times in seconds into per-block poles, detector curves and band weights at compile time,
 * one set per rate family, so that the regulator behaves alike whatever a block's duration is. A
 * Designer holds the block's duration and band count, config() gathers what its helpers derive
 * from them, and kConfigs keeps the results. regulator_config() returns a reference into that
 * static table, so a caller may keep its address.
 */
#include "postproc/leveling/regulator/config.h"

#include "common/const_math.h"

namespace nuv {
namespace {

// These values are our own design; docs/tables.md gives the reasoning.
class Designer {
public:
    constexpr Designer(RateFamily family, unsigned band_count)
        : block_seconds_(double{kBaseBlockFrames} / kBaseRates[static_cast<size_t>(family)]),
          band_count_(band_count)
    {
    }

    constexpr nuv_tvox_regulator_config config() const
    {
        // Designated initializers must follow the order in which the members are declared. The
        // onset speed-up is a difference of kept shares: added to what the 0.3 s pole takes, it
        // gives the speed of the 0.02 s pole.
        return {
            .band_count = band_count_,
            .relaxation = {.pull = half_life(0.35).take,
                           .deep_pull = half_life(0.7).take,
                           .recovery = half_life(1.5)},
            .fast_detector = follower(3, 0.05, 120),
            .slow_detector = follower(9, 0.3, 30, KneeFollower::Shape::cubic),
            .mean_gain = {.rise = half_life(0.4), .fall = half_life(0.1)},
            .stress = {.smoothing = {.rise = half_life(0.3), .fall = half_life(0.03)},
                       .onset_speed_up = half_life(0.3).keep - half_life(0.02).keep,
                       .hold_blocks = static_cast<unsigned>(zep::ct::round(0.1 / block_seconds_)),
                       .follower = follower(12, 0.05, 120),
                       .audibility = audibility()},
            .sibilance = {.dull_tracking = half_life(0.03),
                          .drift = half_life(0.3),
                          .release = half_life(0.02)},
            .gain_smoothing = half_life(0.025),
        };
    }

private:
    constexpr OnePole half_life(double seconds) const
    {
        // What is left of a distance after one block is 2^(-block / half-life). A 0.01 s block and
        // a 0.02 s half-life would leave 0.707, and two such blocks one half.
        return one_pole(zep::ct::exp2(-block_seconds_ / seconds));
    }

    constexpr KneeFollower follower(
        double knee_db, double release_half_life, double fall_db_per_second,
        KneeFollower::Shape shape = KneeFollower::Shape::quadratic) const
    {
        return knee_follower(db_to_level(-fall_db_per_second * block_seconds_) / 2,
                             half_life(release_half_life).take, db_to_level(knee_db) / 2, shape);
    }

    // Twice as high in the middle of the band range as at its ends.
    constexpr BandValues audibility() const
    {
        BandValues weights{};
        for (unsigned band = 0; band < band_count_; ++band) {
            const double hump = zep::ct::sin_pi((band + 0.5) / band_count_);
            // The squared sine averages 1/2 over the band centres, so dividing by 1.5 times the
            // count makes the weights sum to 1. With 4 bands the squares are 0.146, 0.854, 0.854
            // and 0.146, and (4 + 2) / 6 = 1.
            weights[band] = static_cast<float>((1 + hump * hump) / (1.5 * band_count_));
        }
        return weights;
    }

    double block_seconds_;
    unsigned band_count_;
};

// Looked up by family_index() without a range check, so the rows must stay in that order.
constexpr nuv_tvox_regulator_config kConfigs[kRateFamilies] = {
    Designer(RateFamily::k48000, kMaxAnalysisBands).config(),
    Designer(RateFamily::k44100, kMaxAnalysisBands).config(),
    Designer(RateFamily::k32000, kMaxAnalysisBands - 1).config(),
};

}  // namespace

const nuv_tvox_regulator_config& regulator_config(const RateConfig& rate)
{
    return kConfigs[rate.family_index()];
}

}  // namespace nuv
