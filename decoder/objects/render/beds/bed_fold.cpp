/*
 * Plays a bed channel on a layout that may lack its speaker, by moving it to the nearest speakers
 * present at the levels of the program's bed mix. fold_bed_channel finds the channel's own speaker
 * and its side, and a short-lived Fold then tries the fallbacks in order, from the same ceiling or
 * wall to the floor and at last to the front. Fold works with left-side ids and adds the side on
 * each access, so one set of rules serves both sides. Nothing here clears the gains that a rule
 * does not name.
 */
#include "decoder/objects/render/beds/bed_fold.h"

namespace omc {
namespace {

using namespace speaker;

// Two Q12 levels one after the other.
int32_t chained(int32_t first, int32_t second)
{
    // The product of two Q12 values is Q24 and can outgrow 32 bits. Levels of 2896 and 2896 give
    // 2047, rounded towards zero.
    return static_cast<int32_t>(int64_t{first} * second / kQ12One);
}

// One side of a layout, whose speakers go by the names of the left side.
struct Fold {
    // Held by reference, so a Fold must not outlive the call that builds it.
    const bed_mixer_ctx& mixer;
    const BedMixGains& mix;
    std::span<float> gains;
    Side side;

    bool has(uint32_t left_id) const { return mixer.layout.has(left_id + side); }
    void set_gain(uint32_t left_id, float gain) const
    {
        mixer.set_gain(gains, left_id + side, gain);
    }
    void set_level(uint32_t left_id, int32_t level) const
    {
        set_gain(left_id, static_cast<float>(level) / kQ12One);
    }

    // Drops a height channel to the floor with the most detailed set of levels the layout can use:
    // front, side and rear, then front and surround, then the front alone.
    void into_floor(const HeightMix<int32_t>& levels) const
    {
        const auto [front, surround] = levels.without_rears;
        if (has(kLrs)) {
            set_level(kL, levels.with_rears.front);
            set_level(kLs, levels.with_rears.side);
            set_level(kLrs, levels.with_rears.rear);
        } else if (has(kLs)) {
            set_level(kL, front);
            set_level(kLs, surround);
        } else {
            // Without surrounds the front level stands alone. If it is 0 the channel would vanish,
            // so its surround level is taken to the front by way of the surround fold.
            set_level(kL, front != 0 ? front : chained(surround, mix.surround));
        }
    }

    // From the front or back row, by way of the row next to it and then the middle of the ceiling.
    void from_end_row(uint32_t next_row, const HeightMix<int32_t>& levels) const
    {
        // The neighbouring row takes the whole channel at full gain; the mix levels come in from
        // the side row on.
        if (has(next_row)) return set_gain(next_row, 1);
        if (has(kTsl)) return set_level(kTsl, mix.top_to_top_side);
        into_floor(levels);
    }

    void from_middle_row() const
    {
        constexpr float kEqual = 0.70794576f;  // -3 dB
        constexpr float kNear = 0.8659643f;    // -1.25 dB
        constexpr float kFar = 0.5000345f;     // -6.02 dB
        // The nearer row is preferred. The second choice may be missing as well, hence the checks
        // that follow.
        const uint32_t ahead = has(kTfml) ? kTfml : kTfl;
        const uint32_t behind = has(kTrml) ? kTrml : kTbl;
        if (has(ahead) && has(behind)) {
            const bool ahead_is_near = ahead == kTfml;
            // Both rows near or both far share equally; otherwise the nearer one is louder. Tfml
            // with Tbl gives 0.866 and 0.5, whose squares again add up to about 1.
            const bool is_symmetric = ahead_is_near == (behind == kTrml);
            set_gain(ahead, is_symmetric ? kEqual : ahead_is_near ? kNear : kFar);
            set_gain(behind, is_symmetric ? kEqual : ahead_is_near ? kFar : kNear);
        } else if (has(ahead) || has(behind)) {
            set_gain(has(ahead) ? ahead : behind, 1);
        } else {
            into_floor(mix.top_side);
        }
    }

    // A surround that shares its speaker with the rear channel has the same level as that.
    void from_surround(bool bed_has_rears) const
    {
        if (has(kLs)) {
            // from_rear puts the rear channel on Ls at mix.rear when Lrs is missing, and this
            // matches it.
            const bool is_shared =
                bed_has_rears && !mixer.layout.has(kLrs) && !mixer.layout.has(kRrs);
            return set_level(kLs, is_shared ? mix.rear : kQ12One);
        }
        set_level(kL, bed_has_rears && !has(kLrs) ? chained(mix.rear, mix.surround) : mix.surround);
    }

    void from_rear() const
    {
        if (has(kLs)) return set_level(kLs, mix.rear);
        // Two folds in a row, rear to surround and surround to front, so both levels apply.
        set_level(kL, chained(mix.surround, mix.rear));
    }

    // The side is added here too, so the two speakers are L and R only for a side of 0.
    void into_both_fronts(int32_t level) const
    {
        set_level(kL, level);
        set_level(kR, level);
    }
};

}  // namespace

void fold_bed_channel(const bed_mixer_ctx& mixer, uint32_t channel, oamd_bed_mask bed_mask,
                      const BedMixGains& mix, std::span<float> gains)
{
    const Side side = side_of(channel);
    const Fold fold{mixer, mix, gains, side};
    const uint32_t own = nominal_speaker(channel) - side;
    // Has to come before the test for the channel's own speaker: even with Ls present, its level
    // may be mix.rear and not 1.
    if (own == kLs) return fold.from_surround((bed_mask & kBedRears) != 0);
    if (fold.has(own)) return fold.set_gain(own, 1);
    // A channel without a case here, such as L on a layout that lacks it, leaves the gains
    // untouched.
    switch (own) {
        case kC: return fold.into_both_fronts(mix.centre);
        case kLfe: return fold.into_both_fronts(mix.lfe);
        case kLrs: return fold.from_rear();
        case kLw: return fold.set_level(kL, mix.wide);
        case kTfl: return zep_omc_int_bed_mixer_pair_gains_get2(mixer, mix, gains, side);
        case kTsl: return zep_omc_int_bed_mixer_height_fallback_gains(mixer, mix, gains, side);
        case kTbl: return zep_omc_int_bed_mixer_pair_gains_get(mixer, mix, gains, side);
    }
}

// Does not look for Tfl itself; fold_bed_channel comes here once that speaker is known to be
// absent. The same holds for the two functions below and their own rows.
void zep_omc_int_bed_mixer_pair_gains_get2(const bed_mixer_ctx& mixer, const BedMixGains& mix,
                                           std::span<float> gains, Side side)
{
    Fold{mixer, mix, gains, side}.from_end_row(kTfml, mix.top_front);
}

void zep_omc_int_bed_mixer_height_fallback_gains(const bed_mixer_ctx& mixer, const BedMixGains& mix,
                                                 std::span<float> gains, Side side)
{
    Fold{mixer, mix, gains, side}.from_middle_row();
}

void zep_omc_int_bed_mixer_pair_gains_get(const bed_mixer_ctx& mixer, const BedMixGains& mix,
                                          std::span<float> gains, Side side)
{
    Fold{mixer, mix, gains, side}.from_end_row(kTrml, mix.top_back);
}

}  // namespace omc
