// What the leveler, the modeler and the intelligent equalizer all need to know about a block:
// whether a new programme starts, how loud it is, and whether anything happens in it.
#pragma once

#include "postproc/leveling/bands/channel_groups.h"
#include "postproc/leveling/volume/rate_params.h"

namespace nuv {

// Two or more channel groups are followed by one more that is all of them together. The last group
// is therefore always the whole programme.
template <class T>
using PerVolumeGroup = std::array<T, kChannelGroups + 1>;

// The total loudness of a programme that is at its target level.
inline constexpr float kReferenceLoudness = 0.8019793f;
// Below this total loudness the programme counts as a pause.
inline constexpr float kPauseLoudness = 0.6686316f;
// The specific loudness from which a band is fully active.
inline constexpr float kActiveLoudness = 0.5688925f;

struct Loudness {
    BandVector bands = kNoLoudness;  // specific loudness
    float total = kNoLoudness;
};

// How much the spectrum changes, from 0 to 1. Gains move only during such events, which hide them.
struct Events {
    float any = 0;
    float peaky = 0;  // weighted by the skew of the spectrum and by the leveler's weight
};

struct VolumeAnalysis {
    unsigned last = 0;  // the group of the whole programme
    PerVolumeGroup<BandVector> sound_levels;
    PerVolumeGroup<Loudness> loudness;

    bool silence_reached = false;
    bool reset = false;    // a programme starts or ends: histories start over
    float adaptation = 0;  // rises from 0 to 1 in the first second of a programme

    float skew = 0;  // 0 for a flat spectrum, 1 for one with a few strong bands
    Events events;
    Events recent_events;  // the decaying peaks of `events`
    bool is_new_peaky_event = false;
};

struct nuv_tvox_volume_onset_state {
    static constexpr float kUnadapted = 0.01f;

    std::array<BandVector, 2> past_levels{kSilenceLevel, kSilenceLevel};  // newest first
    int32_t silent_blocks = 0;
    bool has_dropped = true;  // sharply, in the previous block
    // Of the last sharp drop: the levels before it, the blocks of silence that followed it, and
    // whether the sound has come back in the previous block.
    BandVector before_drop = kSilenceLevel;
    int32_t dropped_blocks = 0;
    bool is_returning = false;
    float adaptation = kUnadapted;
};

struct nuv_tvox_volume_spectrum_state {
    Events recent_events;
    BandVector levels = kSilenceLevel;
    BandVector activity = 0;
    float skew = kAlmostOne;
};

using nuv_tvox_volume_group_levels = PerVolumeGroup<BandVector>;

// The steps in their order. `target` is the level that is to be heard at the reference loudness.
void find_sound_levels(VolumeAnalysis& analysis, const nuv_tvox_volume_rate_params& params,
                       const nuv_tvox_band_levels& levels, float target);
void detect_onset(VolumeAnalysis& analysis, const nuv_tvox_volume_rate_params& params,
                  nuv_tvox_volume_onset_state& state, float target, bool restart);
void measure_skew(VolumeAnalysis& analysis, const nuv_tvox_volume_rate_params& params,
                  nuv_tvox_volume_spectrum_state& state);
void detect_events(VolumeAnalysis& analysis, const nuv_tvox_volume_rate_params& params,
                   nuv_tvox_volume_spectrum_state& state, float leveler_weight);
void measure_loudness(VolumeAnalysis& analysis, const nuv_tvox_volume_rate_params& params,
                      nuv_tvox_volume_group_levels& tracked);

// From 0 for an inaudible band to 1 at kActiveLoudness.
BandVector band_activity(const BandVector& loudness);

}  // namespace nuv
