// Every parameter of the post-processor, with its default, in the form its setter stores it.
//
// An instance holds the record twice. Setters write the pending copy; the commit carries it over to
// the committed copy, which is the only one that stages and features see. Whatever a feature
// derives from these values it keeps in its own state and refreshes when it is handed a
// `ParamChange`.
//
// Integer gains and levels are in 1/16 dB, float ones in the level unit of 130 dB. Frequencies are
// in Hz and angles in degrees.
#pragma once

#include "postproc/base/dimensions.h"
#include "postproc/base/level.h"
#include "postproc/base/output_mode.h"

namespace nuv {

template <typename Array>
constexpr Array filled(const typename Array::value_type& value)
{
    Array values{};
    values.fill(value);
    return values;
}

struct OutputParams {
    OutputMode mode = NUV_TVOX_MODE_STEREO;
    bool mix_matrix_enable = false;
    uint32_t mix_matrix_columns = 0;
    // Processing channel r reaches output c with the gain at r + c * output_mode_channels(mode).
    std::array<float, kMaxChannels * kMaxChannels> mix_matrix{};
};

struct GainParams {
    float pregain = 0.0f;
    float postgain = 0.0f;
    float system_gain = 0.0f;
    float calibration_boost = 0.0f;
    float volmax_boost = q15_steps_to_level(144);
    float modeler_calibration = 0.0f;
    float leveler_in_target = q15_steps_to_level(-320);
    float leveler_out_target = q15_steps_to_level(-320);
};

struct VolumeParams {
    bool leveler_enable = false;
    int32_t leveler_amount = 7;  // 0 to 10
    bool leveler_compressor_enable = false;
    bool modeler_enable = false;
    bool ieq_enable = false;
    float ieq_amount = 0.625f;  // 0 to 1
    PerBand<int32_t> ieq_gains{};
};

struct DialogParams {
    int32_t enable = 0;    // any non-zero value is on
    int32_t amount = 0;    // sixteenths
    float ducking = 0.0f;  // 0 to 1
};

struct RsParams {
    int32_t enable = 0;  // any non-zero value is on
    int32_t amount = 0;  // sixteenths
};

struct UpmixParams {
    bool surround_decoder_enable = true;
    bool center_spreading_enable = false;
    bool ltrt3d_enable = false;
    uint32_t ltrt3d_mode = 2;  // 0 none, 1 to 5.1.2, 2 to 7.1.4
};

// Which features follow the content analysis. A committed switch is on only while an analysis
// exists to follow, the instance's own or the caller's.
struct SteeringParams {
    bool ieq = false;
    bool leveler = false;
    bool dialog_enhancer = false;
    bool surround_compressor = false;
    bool adaptive_virtualizer = false;
    bool virtualizer_binaural = false;
};

enum class VirtualizerMode : uint32_t { basic = 1, advanced = 2 };

struct nuv_tvox_adv_render_config {
    int32_t size = 103;
    std::array<int32_t, 3> ratios{32568, 11164, 5090};  // Q15
    bool flag = false;
    std::array<uint32_t, 3> selectors{3, 3, 3};

    bool operator==(const nuv_tvox_adv_render_config&) const = default;
};

struct VirtualizerParams {
    uint32_t front_angle = 10;
    uint32_t surround_angle = 10;
    uint32_t rear_surround_angle = 10;
    uint32_t height_angle = 10;
    uint32_t rear_height_angle = 10;
    // An analysis band; `RateConfig::band_start` gives its first hybrid band.
    uint32_t start_band = 0;
    int32_t source_distance = 4;
    VirtualizerMode headphone_mode = VirtualizerMode::advanced;
    VirtualizerMode speaker_mode = VirtualizerMode::advanced;
    uint32_t advanced_speaker_start_bin = 6;  // a hybrid band
    nuv_tvox_adv_render_config headphone_config;
    nuv_tvox_adv_render_config speaker_config;
};

struct HeightFilterParams {
    uint32_t front_mode = 0;  // 0 off, 1 mild, 2 strong
    uint32_t rear_mode = 0;
};

struct BassExtractionParams {
    bool enable = false;
    uint32_t cutoff = 200;
};

struct ProcessOptimizerChannel {
    PerBand<int32_t> gains{};
    PerBand<float> linear_gains = filled<PerBand<float>>(1.0f);
    int32_t headroom_exponent = 0;
};

struct ProcessOptimizerParams {
    bool enable = false;
    PerChannel<ProcessOptimizerChannel> channels{};
};

struct FftBassParams {
    uint32_t mode = 0;  // 0 off, up to 3
    uint32_t source_low = 35;
    uint32_t source_high = 160;
    int32_t overall_gain = 0;
    int32_t slope_gain = 0;  // -3 to 0
    std::array<int32_t, 3> subgains{-32, -144, -192};
    uint32_t mix_low = 94;
    uint32_t mix_high = 469;
};

struct BassCompressorParams {
    bool enable = true;
    int32_t makeup_gain = 0;
    int32_t threshold = -320;
    int32_t ratio = 32;  // sixteenths
    int32_t knee_width = 32;
    int32_t attack_ms = 150;
    int32_t release_ms = 20;

    bool operator==(const BassCompressorParams&) const = default;
};

struct InlineBassParams {
    uint32_t mode = 0;         // 0 off, up to 3
    int32_t blend = 10;        // linear, in 1/32
    int32_t rolloff_gain = 0;  // per octave
    std::array<int32_t, 4> harmonic_gains{-2080, -48, -528, -528};
    std::array<int32_t, 6> hybrid_gains{-48, -48, -48, -48, -48, -48};
    uint32_t mix_low = 47;
    uint32_t mix_high = 564;
    BassCompressorParams compressor;
};

struct GraphicEqualizerParams {
    bool enable = false;
    PerBand<int32_t> gains{};
};

// One Q15 coefficient {re, im} per hybrid band.
using ComplexEqualizerBlock = std::array<int32_t, 2 * kHybridBands>;

struct ComplexEqualizerChannel {
    bool active = false;   // the channel has a block
    int32_t exponent = 0;  // the coefficients are scaled by 2^exponent, -60 to 60
    ComplexEqualizerBlock block = [] {
        ComplexEqualizerBlock unity{};
        for (uint32_t band = 0; band < kHybridBands; ++band) {
            unity[2 * band] = INT16_MAX;
        }
        return unity;
    }();
};

struct ComplexEqualizerParams {
    bool enable = false;
    PerChannel<ComplexEqualizerChannel> channels{};
};

struct BassEnhancerParams {
    bool enable = false;  // belongs to no group
    int32_t boost = 192;
    uint32_t cutoff = 200;
    int32_t width = 16;
};

struct AudioOptimizerParams {
    bool enable = false;
    PerChannel<PerBand<int32_t>> gains{};
};

// The gain curve of one band: `low_gain` up to `low_full_level`, 0 between the two knees,
// `high_gain` from `high_full_level` on, and straight lines in between.
struct BassDrcBand {
    bool enable = true;
    int32_t low_full_level = 0;
    int32_t low_gain = 0;
    int32_t low_knee_level = 0;
    int32_t high_knee_level = 0;
    int32_t high_full_level = 0;
    int32_t high_gain = 0;
    int32_t attack_ms = 1;
    int32_t release_ms = 1;
    int32_t makeup_gain = 0;

    bool operator==(const BassDrcBand&) const = default;
};

inline constexpr uint32_t kBassDrcBands = NUV_TVOX_BASS_MBDRC_BANDS;

struct BassDrcParams {
    bool enable = false;
    std::array<BassDrcBand, kBassDrcBands> bands{};
};

// Init maps the default thresholds onto the bands.
struct RegulatorTuning {
    PerBand<int32_t> low_thresholds{};
    PerBand<int32_t> high_thresholds{};
    PerBand<bool> isolated{};
};

// Stress and sibilance amounts can be given for this many channels.
inline constexpr uint32_t kRegulatorChannels = NUV_TVOX_REGULATOR_CHANNELS;
inline constexpr uint32_t kSibilanceAmounts = NUV_TVOX_SIBILANCE_AMOUNTS;

struct RegulatorParams {
    bool enable = true;
    bool speaker_distortion_enable = false;
    bool sibilance_suppress_enable = false;
    int32_t overdrive = 0;
    int32_t timbre_preservation = 16;  // sixteenths
    int32_t distortion_slope = 8;
    uint32_t stress_count = 1;
    std::array<int32_t, kRegulatorChannels> stress_amounts{};
    uint32_t sibilance_count = 1;
    std::array<std::array<int32_t, kSibilanceAmounts>, kRegulatorChannels> sibilance_amounts{};
    RegulatorTuning main;
    RegulatorTuning woofer;
};

struct WooferParams {
    int32_t regulator_enable = 0;  // any non-zero value is on
    uint32_t custom_channel = 3;   // among the outputs of a mix matrix
};

// The parameters of the output tail. Only an instance that has the tail commits them.
struct TailParams {
    GraphicEqualizerParams graphic_equalizer;
    ComplexEqualizerParams complex_equalizer;
    BassEnhancerParams bass_enhancer;
    AudioOptimizerParams audio_optimizer;
    BassDrcParams bass_drc;
    RegulatorParams regulator;
    WooferParams woofer;
};

struct HearingProtectionParams {
    bool enable = false;
    int32_t window_seconds = 30;
    float target = 0.0f;
    int32_t attack_ms = 1000;
    int32_t release_ms = 2500;

    bool operator==(const HearingProtectionParams&) const = default;
};

struct Params {
    OutputParams output;
    GainParams gains;
    SteeringParams steering;
    BassExtractionParams bass_extraction;
    UpmixParams upmix;
    float surround_boost = 0.0f;
    RsParams rs;
    DialogParams dialog;
    VolumeParams volume;
    VirtualizerParams virtualizer;
    HeightFilterParams height_filter;
    ProcessOptimizerParams process_optimizer;
    FftBassParams fft_bass;
    InlineBassParams inline_bass;
    TailParams tail;
    HearingProtectionParams hearing_protection;
    float peak_limiter_peak = 1.0f;  // linear
};

// True when the advanced speaker virtualizer renders the output mode, to two processing channels.
constexpr bool uses_advanced_speaker(const Params& params)
{
    return allows_advanced_speaker(params.output.mode) &&
           params.virtualizer.speaker_mode == VirtualizerMode::advanced;
}

// The channels that a processing call writes.
constexpr uint32_t output_channels(const Params& params)
{
    if (params.output.mix_matrix_enable) {
        return params.output.mix_matrix_columns;
    }
    return uses_advanced_speaker(params) ? 2 : output_mode_channels(params.output.mode);
}

// Parameters that cost something to derive from are marked by group when they change.
enum class ParamGroup : uint32_t {
    none = 0,
    output = 1u << 0,
    gains = 1u << 1,
    ieq_bands = 1u << 2,
    virtualizer = 1u << 3,
    headphone_render_config = 1u << 4,
    speaker_render_config = 1u << 5,
    graphic_equalizer = 1u << 6,
    complex_equalizer = 1u << 7,
    audio_optimizer = 1u << 8,
    bass_enhancer = 1u << 9,
    bass_extraction = 1u << 10,
    bass_mbdrc = 1u << 11,
    regulator = 1u << 12,
    vbass_fft = 1u << 13,
    vbass_inline = 1u << 14,
    process_optimizer = 1u << 15,
    hearing_protection = 1u << 16,
    all = (1u << 17) - 1,
};

constexpr ParamGroup operator|(ParamGroup a, ParamGroup b)
{
    return static_cast<ParamGroup>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

// One commit, as the chain and its features are told of it. The first, made by init, has every
// group marked, so a feature needs no derived defaults of its own.
struct ParamChange {
    const Params& before;
    const Params& now;
    ParamGroup groups;

    constexpr bool touches(ParamGroup group) const
    {
        return (static_cast<uint32_t>(groups) & static_cast<uint32_t>(group)) != 0;
    }
};

}  // namespace nuv
