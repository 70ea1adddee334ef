/*
 * Adds a gain to the surround group that shrinks as the group gets louder and vanishes in bands
 * that hold only noise. Two kinds of level are followed from block to block: one for the whole
 * group, which sets the common boost, and one per band, which sets each band's share of it. Both
 * are judged with the leveler's last gain added.
 */
#include "postproc/leveling/surround_boost.h"

#include "postproc/base/follower.h"
#include "postproc/leveling/bands/channel_groups.h"
#include "postproc/leveling/bands/hearing_weights.h"
#include "postproc/leveling/bands/visualiser.h"

namespace nuv {
namespace {

constexpr std::array<RiseFallFollower, kRateFamilies> kFollowers{{
    {-0.000159384581f, -0.000714594091f, 0.997619748f, 0.0105340118f},
    {-9.98900578e-05f, -0.000776913308f, 0.998515308f, 0.0117064277f},
    {-1.12087746e-05f, -0.00106903282f, 0.999869108f, 0.0156669449f},
}};

// -75 dB up to band 6, -65 dB from band 10.
constexpr BandValues noise_thresholds(float band_7, float band_8, float band_9)
{
    BandValues thresholds = uniform_bands(db_to_level(-65));
    std::fill_n(thresholds.begin(), 7, db_to_level(-75));
    thresholds[7] = band_7;
    thresholds[8] = band_8;
    thresholds[9] = band_9;
    return thresholds;
}

// A band below its threshold holds only noise and gets no boost; kNoiseRamp above, it gets it all.
constexpr std::array<BandValues, kRateFamilies> kNoiseThresholds{
    noise_thresholds(-0.5745192f, -0.5528846f, -0.5240384f),
    noise_thresholds(-0.5769231f, -0.5610877f, -0.5345854f),
    noise_thresholds(-0.5673077f, -0.5480769f, -0.5192308f),
};
constexpr float kNoiseRamp = db_to_level(10);

// The boost fades out between these two levels of the surround group.
constexpr float kQuietLevel = db_to_level(-32);
constexpr float kLoudLevel = db_to_level(-20);

}  // namespace

bool boosts_surrounds(const Block& block)
{
    // All of these must hold, including more than two channels at ear level.
    return block.config.has_virtualizers() &&
           (block.plan.headphone || block.plan.speaker_virtualizer) &&
           block.signal.layout.ear_level > 2 && block.params.surround_boost != 0;
}

void boost_surrounds(SurroundBoost& state, Block& block, GroupLevels& groups,
                     float last_leveler_gain)
{
    const size_t family = block.rate.family_index();
    const unsigned bands = block.rate.band_count;

    // Both followers take the weighted levels and advance even when the boost comes out as 0, so
    // their history has no gaps.
    const BandVector heard = BandVector(groups.levels[kSurroundGroup]) + kHearingWeights[family];
    follow(state.band_levels, heard, kFollowers[family]);
    state.level = kFollowers[family].step(state.level, power_sum(heard, bands));

    float boost = block.params.surround_boost;
    if (block.params.steering.surround_compressor) boost *= 1 - block.steering.music_confidence;
    // 1 at -32 dB, 0.5 at -26 dB and 0 at -20 dB. The clamp keeps louder groups from being lowered
    // and quieter ones from getting more than the full boost.
    const float quietness =
        (kLoudLevel - (state.level + last_leveler_gain)) / (kLoudLevel - kQuietLevel);
    boost *= std::clamp(quietness, 0.0f, 1.0f);

    const BandVector above_noise = state.band_levels + last_leveler_gain - kNoiseThresholds[family];
    // A band 4 dB above its threshold gets 0.4 of the boost; with a group level of -26 dB that
    // makes 0.2 of the parameter, before any cut for music.
    const BandVector gains =
        first_bands(boost * clamp(above_noise * (1 / kNoiseRamp), 0, 1), bands);
    add_gains(groups, kSurroundGroup, gains);
    show_gains(block, gains, StepRounding::down);
}

}  // namespace nuv
