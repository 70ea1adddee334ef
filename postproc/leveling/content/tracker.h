// Smooths the class scores over time and derives the steering values from them, once per block.
#pragma once

#include "postproc/base/call_input.h"
#include "postproc/base/follower.h"
#include "postproc/leveling/content/models/classifier.h"

namespace nuv {

// Per block, so that the times are the same at every rate.
struct nuv_tvox_mi_rate_constants {
    OnePole score_decay;      // 1.443 s
    float music_mode_hold;    // 12 s, in 4096 blocks
    float binaural_hold;      // 6 s, in 4096 blocks
    OnePole binaural_fade;    // 0.721 s
    TwoWayPole music_weight;  // 1.958 s up, 1.091 s down
    OnePole music_mode_fade;  // 0.434 s
    OnePole virtualizer;      // 2.669 s
    unsigned ramp_blocks;     // 5.12 s
    float ramp_step;
};

// Decides, with hysteresis and a long hold, whether the leveler treats the programme as music.
struct MusicModeSwitch {
    bool step(float score, float hold);

    float slow_score = 0;
    int countdown = -1;  // negative while no change is pending
    bool is_on = false;
};

// Decides whether the input is binaural already. It switches on only when a binaural stretch that
// outlasted the hold has ended.
struct BinauralSwitch {
    enum class State { off, arming, on, releasing };

    bool step(float score, float hold);

    State state = State::off;
    int countdown = -1;
};

struct nuv_tvox_mi_tracker {
    nuv_tvox_mi_tracker() = default;
    explicit nuv_tvox_mi_tracker(RateFamily family);

    const nuv_tvox_mi_rate_constants* constants = nullptr;

    nuv_tvox_mi_scores smoothed;
    float latest_speech = 0;
    float latest_music = 0;  // with the start-up boost

    float ieq_weight = 0;
    float compressor_music = 0;
    float virtualizer_music = 0.41f;
    MusicModeSwitch music_mode;
    float music_mode_share = 0;
    BinauralSwitch binaural;
    float binaural_share = 0;

    // A programme is taken for music at first, the less so the more its dialogue is enhanced.
    int32_t dialog_amount = 4;
    unsigned ramp_blocks_done = 0;
    float ramp = 1;
};

nuv_tvox_mi_tracker& NUV_TVOX_PVT_mi_smooth(nuv_tvox_mi_tracker& tracker,
                                            const nuv_tvox_mi_scores& scores);

// Advances the binaural decision: 1 for plain stereo, fading to 0 for a binaural input.
float NUV_TVOX_PVT_mi_decide(nuv_tvox_mi_tracker& tracker);

// Advances the steering values from the smoothed scores, leaving the binaural decision out.
ContentSteering derive_steering(nuv_tvox_mi_tracker& tracker);

// 1 for a programme, falling to 0 for nothing but noise.
float mi_aux_weight(const nuv_tvox_mi_scores& smoothed);

}  // namespace nuv
