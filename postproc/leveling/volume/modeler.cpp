/*
 * Turns the playback volume into a loudness gain, and loudness gains into level gains per band.
 * model_playback decides whether the volume acts as a plain attenuation or through the loudness
 * table; to_level_gains then takes that result together with the group's own gains.
 */
#include "postproc/leveling/volume/modeler.h"

namespace nuv {
namespace {

constexpr float kMute = -1;

// The change of loudness at playback levels from -108 dB to 0 dB, 6 dB apart.
// clang-format off
constexpr std::array<float, 19> kLoudnessGains{
    kMute, -0.9967387f, -0.8627721f, -0.7390041f, -0.6256358f, -0.5225923f, -0.4294817f,
    -0.3476484f, -0.2815039f, -0.2337943f, -0.1967109f, -0.1659641f, -0.1385838f, -0.1134218f,
    -0.08946357f, -0.06637167f, -0.04389062f, -0.0218151f, 0.0f};
// clang-format on

// `level` is negative.
float loudness_gain_at(float level)
{
    constexpr float kMuteLevel = db_to_level(-108);
    if (level <= kMuteLevel) return kMute;
    const float position = (level - kMuteLevel) / db_to_level(6);
    // Capped so that the entry above exists. A level of -57 dB gives position 8.5, halfway between
    // -0.2815 and -0.2338, so about -0.2576.
    const size_t lower = std::min(static_cast<size_t>(position), kLoudnessGains.size() - 2);
    const float rise = kLoudnessGains[lower + 1] - kLoudnessGains[lower];
    // Stays just above kMute, so that a very quiet level is not taken for a muted one.
    return std::max(kLoudnessGains[lower] + (position - static_cast<float>(lower)) * rise,
                    -kAlmostOne);
}

}  // namespace

PlaybackGain model_playback(bool modeler_enable, float attenuation, float later_gain)
{
    const float later = std::clamp(later_gain, -kAlmostOne, db_to_level(30));
    const float playback_level = attenuation + later;
    if (!modeler_enable || playback_level >= 0) return {.attenuation = attenuation};
    // The loudness gain stands for both, so what is still to come is taken back.
    return {.loudness_gain = loudness_gain_at(playback_level), .level_offset = -later};
}

BandVector to_level_gains(BandVector& tracked_levels, const nuv_tvox_volume_rate_params& params,
                          const BandVector& sound_levels, bool reset, const BandVector& gains,
                          const PlaybackGain& playback)
{
    // Muting returns before the smoother runs, so tracked_levels stays as it was, even on a reset.
    if (playback.loudness_gain <= kMute) return kSilenceLevel;
    const BandVector& levels = NUV_TVOX_PVT_band_levels_smooth(
        sound_levels, reset, params.modeler_followers, tracked_levels);
    // The lookup gives the levels wanted; taking off the same smoothed levels that went in leaves
    // the gain.
    return NUV_TVOX_PVT_volume_curve_lookup(playback.loudness_gain, playback.attenuation, levels,
                                            gains) -
           levels;
}

BandVector treble_roll_off(float loudness_gain)
{
    // clang-format off
    constexpr BandValues kWeights{
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0.000730803f, 0.02645169f, 0.08895066f, 0.1882279f, 0.324283f, 0.4971163f, 0.706728f, 0.9531176f};
    // clang-format on
    const BandVector weights = kWeights;
    // Only bands with a weight are silenced here; the others get 0.
    if (loudness_gain <= kMute) return select(weights > 0, kSilenceLevel, 0);
    return 0.26953775f * std::min(loudness_gain, 0.0f) * weights;
}

}  // namespace nuv
