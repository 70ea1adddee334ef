// The records and constants of the post-processor's interface; see zepdec/postproc.h.
#pragma once

#include <stdint.h>
#include "zepdec/language.h"

// An instance. It lives in memory that the caller owns.
typedef struct nuv_tvox_state nuv_tvox_state;

enum nuv_tvox_filterbank_mode ZEP_BASE_UINT32 {
    NUV_TVOX_FILTERBANK_LEGACY = 0,  // matches the decoder's QMF bank; use it for QMF input
    NUV_TVOX_FILTERBANK_PLAIN = 1,   // half the delay; always used above 48 kHz
};
ZEP_ENUM_SIZE(nuv_tvox_filterbank_mode, uint32_t);

enum nuv_tvox_virtual_bass_variant ZEP_BASE_UINT32 {
    NUV_TVOX_VIRTUAL_BASS_NONE = 0,  // and any other value
    NUV_TVOX_VIRTUAL_BASS_INLINE = 1,
    NUV_TVOX_VIRTUAL_BASS_FFT = 2,
};
ZEP_ENUM_SIZE(nuv_tvox_virtual_bass_variant, uint32_t);

enum nuv_tvox_feature_profile ZEP_BASE_UINT32 {
    NUV_TVOX_PROFILE_FULL = 0,  // and any other value
    // Without the graphic and complex equalizers, the audio optimizer, the bass enhancer, the bass
    // multiband DRC and the regulators.
    NUV_TVOX_PROFILE_REDUCED = 1,
    // Also without the virtualizers and the surround boost.
    NUV_TVOX_PROFILE_MINIMAL = 2,
};
ZEP_ENUM_SIZE(nuv_tvox_feature_profile, uint32_t);

// What is fixed for the life of an instance.
typedef struct nuv_tvox_init_info nuv_tvox_init_info;
struct nuv_tvox_init_info {
    uint64_t sample_rate;                  // 32000, 44100, 48000, 88200, 96000, 176400 or 192000
    uint32_t filterbank_mode;              // a nuv_tvox_filterbank_mode
    uint32_t mi_process_disable;           // non-zero: no content analysis, unless it is extended
    uint32_t mi_extended_analysis;         // non-zero: also detect content that is already binaural
    uint32_t virtual_bass_process_enable;  // a nuv_tvox_virtual_bass_variant
    uint32_t max_channels;                 // of the output; clamped to 2..12
    uint32_t feature_profile;              // a nuv_tvox_feature_profile
};

// Four nibbles, from the lowest: all, ear-level, LFE and height channels. The channel order is L,
// R, C, LFE, Ls, Rs, the back pair, the front height pair, the rear height pair.
enum nuv_tvox_channel_layout ZEP_BASE_UINT32 {
    NUV_TVOX_LAYOUT_1_0 = 0x0011,
    NUV_TVOX_LAYOUT_2_0 = 0x0022,
    NUV_TVOX_LAYOUT_5_1 = 0x0156,
    NUV_TVOX_LAYOUT_7_1 = 0x0178,
    NUV_TVOX_LAYOUT_5_1_2 = 0x2158,
    NUV_TVOX_LAYOUT_7_1_2 = 0x217A,
    NUV_TVOX_LAYOUT_5_1_4 = 0x415A,
    NUV_TVOX_LAYOUT_7_1_4 = 0x417C,
};
ZEP_ENUM_SIZE(nuv_tvox_channel_layout, uint32_t);

enum nuv_tvox_output_mode ZEP_BASE_UINT32 {
    NUV_TVOX_MODE_MONO = 0,
    NUV_TVOX_MODE_STEREO = 1,
    NUV_TVOX_MODE_STEREO_LTRT = 2,  // surrounds are matrix-encoded in the downmix
    NUV_TVOX_MODE_5_1 = 3,
    NUV_TVOX_MODE_5_1_LTRT = 4,
    NUV_TVOX_MODE_7_1 = 5,
    NUV_TVOX_MODE_5_1_2 = 6,
    NUV_TVOX_MODE_7_1_2 = 7,
    // Two channels through the headphone virtualizer; the second also upmixes to height channels.
    NUV_TVOX_MODE_HEADPHONE = 8,
    NUV_TVOX_MODE_HEADPHONE_HEIGHT = 9,
    // The speaker virtualizer works on the channels of the named layout, which a mix matrix then
    // brings to the real speakers. The advanced one renders these two modes to two channels.
    NUV_TVOX_MODE_VIRTUAL_5_1 = 10,
    NUV_TVOX_MODE_VIRTUAL_5_1_2 = 11,
    NUV_TVOX_MODE_5_1_4 = 12,
    NUV_TVOX_MODE_7_1_4 = 13,
    NUV_TVOX_MODE_VIRTUAL_5_1_4 = 14,
    NUV_TVOX_MODE_VIRTUAL_7_1_4 = 15,
};
ZEP_ENUM_SIZE(nuv_tvox_output_mode, uint32_t);

// The values by which the content analysis steers other features, each a Q31 fraction in the low
// 32 bits. A record handed to prepare counts as absent when any of its values is -1.
typedef struct nuv_tvox_mi_metadata nuv_tvox_mi_metadata;
struct nuv_tvox_mi_metadata {
    int64_t volume_leveler_weight;
    int64_t intelligent_equalizer_weight;
    int64_t dialog_enhancer_speech_confidence;
    int64_t surround_compressor_music_confidence;
    int64_t adaptive_virtualizer_amount;
};

// Levels of the stereo downmix in Q15, each clamped to the range given.
typedef struct nuv_tvox_downmix_config nuv_tvox_downmix_config;
struct nuv_tvox_downmix_config {
    int32_t centre;          // 0..23167
    int32_t surround;        // 0..28472
    int32_t cross_surround;  // 0..23167
    int32_t lfe;             // 0..30862
};

// A compression curve. Levels and gains are in dB; the curve's levels count from the target.
typedef struct nuv_tvox_drc_point nuv_tvox_drc_point;
struct nuv_tvox_drc_point {
    int32_t level;
    int32_t gain;
};
typedef struct nuv_tvox_drc_profile nuv_tvox_drc_profile;
struct nuv_tvox_drc_profile {
#ifdef __cplusplus
    using Point = nuv_tvox_drc_point;
#endif
    int32_t target_level;    // -31..-7
    int32_t boost_segments;  // how many of the two points are used
    nuv_tvox_drc_point boost[2];
    int32_t null_band_low;  // no gain between these two levels
    int32_t null_band_high;
    int32_t cut_segments;
    nuv_tvox_drc_point cut[2];
    int32_t time_constants_ms[4];
};

// Lengths of the lists that the interface takes.
enum nuv_tvox_list_length ZEP_BASE_UINT32 {
    NUV_TVOX_MAX_CHANNELS = 12,
    NUV_TVOX_MAX_BANDS = 20,
    NUV_TVOX_ORIENTATION_VALUES = 9,
    NUV_TVOX_COMPLEX_EQUALIZER_VALUES = 154,
    NUV_TVOX_RENDERING_CONFIG_VALUES = 8,
    NUV_TVOX_BASS_MBDRC_BANDS = 8,
    NUV_TVOX_BASS_MBDRC_VALUES = 10,
    NUV_TVOX_REGULATOR_CHANNELS = 4,
    NUV_TVOX_SIBILANCE_AMOUNTS = 6,
    NUV_TVOX_VIRTUAL_BASS_SUBGAINS = 3,
    NUV_TVOX_VIRTUAL_BASS_HARMGAINS = 4,
    NUV_TVOX_VIRTUAL_BASS_HYBGAINS = 6,
    NUV_TVOX_VIRTUAL_BASS_COMPRESSOR_VALUES = 7,
};
ZEP_ENUM_SIZE(nuv_tvox_list_length, uint32_t);
