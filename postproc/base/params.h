// Every parameter of the post-processor, in the form its setter stores it. The defaults of the
// parameters that a setter of one or two numbers writes are in scalar_params.h; this file holds the
// others.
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
    float pregain{};
    float postgain{};
    float system_gain{};
    float calibration_boost{};
    float volmax_boost{};
    float modeler_calibration{};
    float leveler_in_target{};
    float leveler_out_target{};
};

struct VolumeParams {
    bool leveler_enable{};
    int32_t leveler_amount{};  // 0 to 10
    bool leveler_compressor_enable{};
    bool modeler_enable{};
    bool ieq_enable{};
    float ieq_amount{};  // 0 to 1
    PerBand<int32_t> ieq_gains{};
};

struct DialogParams {
    int32_t enable{};  // any non-zero value is on
    int32_t amount{};  // sixteenths
    float ducking{};   // 0 to 1
};

struct RsParams {
    int32_t enable{};  // any non-zero value is on
    int32_t amount{};  // sixteenths
};

struct UpmixParams {
    bool surround_decoder_enable{};
    bool center_spreading_enable{};
    bool ltrt3d_enable{};
    uint32_t ltrt3d_mode{};  // 0 none, 1 to 5.1.2, 2 to 7.1.4
};

// Which features follow the content analysis. A committed switch is on only while an analysis
// exists to follow, the instance's own or the caller's.
struct SteeringParams {
    bool ieq{};
    bool leveler{};
    bool dialog_enhancer{};
    bool surround_compressor{};
    bool adaptive_virtualizer{};
    bool virtualizer_binaural{};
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
    uint32_t front_angle{};
    uint32_t surround_angle{};
    uint32_t rear_surround_angle{};
    uint32_t height_angle{};
    uint32_t rear_height_angle{};
    // An analysis band; `RateConfig::band_start` gives its first hybrid band.
    uint32_t start_band{};
    int32_t source_distance{};
    VirtualizerMode headphone_mode{};
    VirtualizerMode speaker_mode{};
    uint32_t advanced_speaker_start_bin{};  // a hybrid band
    nuv_tvox_adv_render_config headphone_config;
    nuv_tvox_adv_render_config speaker_config;
};

struct HeightFilterParams {
    uint32_t front_mode{};  // 0 off, 1 mild, 2 strong
    uint32_t rear_mode{};
};

struct BassExtractionParams {
    bool enable{};
    uint32_t cutoff{};
};

struct ProcessOptimizerChannel {
    PerBand<int32_t> gains{};
    PerBand<float> linear_gains = filled<PerBand<float>>(1.0f);
    int32_t headroom_exponent = 0;
};

struct ProcessOptimizerParams {
    bool enable{};
    PerChannel<ProcessOptimizerChannel> channels{};
};

struct FftBassParams {
    uint32_t mode{};  // 0 off, up to 3
    uint32_t source_low{};
    uint32_t source_high{};
    int32_t overall_gain{};
    int32_t slope_gain{};  // -3 to 0
    std::array<int32_t, 3> subgains{-32, -144, -192};
    uint32_t mix_low{};
    uint32_t mix_high{};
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
    uint32_t mode{};         // 0 off, up to 3
    int32_t blend{};         // linear, in 1/32
    int32_t rolloff_gain{};  // per octave
    std::array<int32_t, 4> harmonic_gains{-2080, -48, -528, -528};
    std::array<int32_t, 6> hybrid_gains{-48, -48, -48, -48, -48, -48};
    uint32_t mix_low{};
    uint32_t mix_high{};
    BassCompressorParams compressor;
};

struct GraphicEqualizerParams {
    bool enable{};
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
    bool enable{};
    PerChannel<ComplexEqualizerChannel> channels{};
};

struct BassEnhancerParams {
    bool enable{};  // belongs to no group
    int32_t boost{};
    uint32_t cutoff{};
    int32_t width{};
};

struct AudioOptimizerParams {
    bool enable{};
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
    bool enable{};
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
    bool enable{};
    bool speaker_distortion_enable{};
    bool sibilance_suppress_enable{};
    int32_t overdrive{};
    int32_t timbre_preservation{};  // sixteenths
    int32_t distortion_slope{};
    uint32_t stress_count = 1;
    std::array<int32_t, kRegulatorChannels> stress_amounts{};
    uint32_t sibilance_count = 1;
    std::array<std::array<int32_t, kSibilanceAmounts>, kRegulatorChannels> sibilance_amounts{};
    RegulatorTuning main;
    RegulatorTuning woofer;
};

struct WooferParams {
    int32_t regulator_enable{};  // any non-zero value is on
    uint32_t custom_channel{};   // among the outputs of a mix matrix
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
    bool enable{};
    int32_t window_seconds{};
    float target{};
    int32_t attack_ms{};
    int32_t release_ms{};

    bool operator==(const HearingProtectionParams&) const = default;
};

struct Params {
    OutputParams output;
    GainParams gains;
    SteeringParams steering;
    BassExtractionParams bass_extraction;
    UpmixParams upmix;
    float surround_boost{};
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
    float peak_limiter_peak{};  // linear

    // Every parameter at its default.
    Params();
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
