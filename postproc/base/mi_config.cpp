/*
 * Builds the content analysis configuration, checks it and budgets its memory. The check runs from
 * general ranges to the rules of the chosen profile and stops at the first failure, so the order
 * of its tests decides which error is reported. Sizes are computed only for a record that passes.
 * Persistent needs add up, while scratch is sized for its largest single user.
 */
#include "postproc/base/mi_config.h"

#include <algorithm>

namespace nuv {
namespace {

using Config = nuv_tvox_mi_config;

constexpr uint32_t kMaxWindowFrames = 48;
constexpr uint32_t kSpectrumBins = 512;

// Budgets in bytes, on which callers' allocations rely.
struct AnalyserNeeds {
    uint64_t persistent;
    uint64_t scratch;
};

// Indexed like the `analysers` switches of the record, so both must keep the same order.
constexpr std::array<AnalyserNeeds, kMiAnalysers> kAnalyserNeeds{{
    {8109, 4703},
    {1607, 223},
    {1599, 223},
    {5254, 223},
    {631, 223},
    {203, 0},
    {2063, 192},
    {2375, 223},
    {2303, 223},
    {0, 0},
    {0, 0},
    {0, 0},
    {16671, 7380},
    {14039, 7087},
    {0, 0},
    {20167, 2127},
}};

// What a profile other than the open one demands.
struct ProfileRules {
    uint32_t input_mode;
    uint32_t band_count;
    uint32_t long_window_frames;
    uint32_t barred_analysers;  // one bit each
    uint32_t barred_models;
};

// Bit i of a mask bars switch i. Here analysers 5, 6, 9 and 15 and models 1, 2 and 5 are barred.
constexpr ProfileRules kSpectrumRules{Config::kSpectrumInput, kSpectrumBins, 24,
                                      0b1000'0010'0110'0000, 0b10'0110};
constexpr ProfileRules kHybridRules{Config::kHybridInput, kHybridBands, 48, 0b1111'0010'1110'0000,
                                    0};

bool is_one_to(uint32_t value, uint32_t last)
{
    return value >= 1 && value <= last;
}

bool any_enabled(std::span<const uint32_t> switches, uint32_t mask)
{
    for (size_t i = 0; i < switches.size(); ++i) {
        if (switches[i] != 0 && (mask >> i & 1) != 0) return true;
    }
    return false;
}

MiConfigError check_profile(const Config& config)
{
    // The open profile skips all the rules below, which is why the default record passes with a
    // history of 30 for a window of 32.
    if (config.profile == Config::kOpenProfile) return MiConfigError::none;
    const bool spectrum = config.profile == Config::kSpectrumProfile;
    // Any profile but the spectrum one gets the hybrid rules, so the caller must have checked the
    // range first.
    const ProfileRules& rules = spectrum ? kSpectrumRules : kHybridRules;

    if (config.rate_index != 1) return MiConfigError::rate_for_profile;
    if (config.input_mode != rules.input_mode) return MiConfigError::input_mode;
    if (spectrum && !is_one_to(config.spectrum_mode, 2)) return MiConfigError::spectrum_mode;
    if (config.band_count != rules.band_count) return MiConfigError::band_count;
    if (config.history_length != config.window_frames / 2) return MiConfigError::history_length;
    if (any_enabled(config.analysers, rules.barred_analysers)) return MiConfigError::analyser;
    if (config.half_overlap_enable == 0) return MiConfigError::overlap;
    if (any_enabled(config.models, rules.barred_models)) return MiConfigError::model;
    if (config.long_window_enable != 0 && config.window_frames != rules.long_window_frames) {
        return MiConfigError::long_window;
    }
    return MiConfigError::none;
}

uint64_t persistent_size(const Config& config)
{
    constexpr uint64_t kFixedRecords = 7898;
    constexpr uint64_t kSpectrumInputStage = 6239;
    constexpr uint64_t kHybridInputStage = 1085;
    constexpr uint64_t kBinauralCapture = 34503;
    const uint64_t frame_record = config.band_count == kSpectrumBins ? 806 : 263;

    uint64_t bytes = kFixedRecords + frame_record + sizeof(float) * config.band_count;
    for (size_t i = 0; i < kMiAnalysers; ++i) {
        if (config.analysers[i] != 0) bytes += kAnalyserNeeds[i].persistent;
    }
    // Binaural capture is budgeted for hybrid input only; with spectrum input its switch adds
    // nothing.
    if (config.input_mode == Config::kSpectrumInput) return bytes + kSpectrumInputStage;
    return bytes + kHybridInputStage + (config.binaural_enable != 0 ? kBinauralCapture : 0);
}

uint64_t scratch_size(const Config& config)
{
    constexpr uint64_t kSlotViews = 548;
    constexpr uint64_t kLongWindowWork = 2694;

    const uint64_t bins =
        config.input_mode == Config::kSpectrumInput ? 2 * kSpectrumBins : kHybridBands;
    // For spectrum input, 1024 bins give (16432 | 62) + 4096 + 31 = 20573 bytes, more than any
    // analyser or the long window needs.
    uint64_t largest = ((16 * bins + 48) | 62) + 4 * bins + 31;
    if (config.long_window_enable != 0) largest = std::max(largest, kLongWindowWork);
    // Takes the maximum, not the sum: the budget holds one user's work area at a time, beside the
    // slot views.
    for (size_t i = 0; i < kMiAnalysers; ++i) {
        if (config.analysers[i] != 0) largest = std::max(largest, kAnalyserNeeds[i].scratch);
    }
    return kSlotViews + largest;
}

}  // namespace

nuv_tvox_mi_config make_mi_config(const InstanceConfig& config)
{
    Config mi;
    // The family counts from 0 and the record from 1, where 0 is rejected as a rate.
    mi.rate_index = static_cast<uint32_t>(config.rate->family) + 1;
    // Both switches go together: the analyser adds 20167 persistent bytes and the capture 34503.
    // Both specific profiles bar this analyser, so the profile has to stay open.
    mi.analysers[kMiBinauralAnalyser] = mi.binaural_enable = config.mi_extended_analysis;
    return mi;
}

MiConfigError NUV_TVOX_PVT_mi_config_check(const nuv_tvox_mi_config& config)
{
    if (!is_one_to(config.profile, Config::kOpenProfile)) return MiConfigError::profile;
    if (!is_one_to(config.rate_index, kRateFamilies)) return MiConfigError::rate;
    if (!is_one_to(config.downmix_mode, 2)) return MiConfigError::downmix_mode;
    if (config.window_frames > kMaxWindowFrames) return MiConfigError::window;
    if (!is_one_to(config.input_mode, Config::kHybridInput)) return MiConfigError::input_mode;
    if (const MiConfigError error = check_profile(config); error != MiConfigError::none) {
        return error;
    }
    // This also sets the least window: a period of at least 1 must stay below half the window, so
    // fewer than 4 frames always fail. With 32 frames, 1 to 15 pass.
    if (config.classifier_period == 0 || config.classifier_period >= config.window_frames / 2) {
        return MiConfigError::classifier_period;
    }
    return MiConfigError::none;
}

void NUV_TVOX_PVT_memory_sizes(const nuv_tvox_mi_config* config, uint64_t* persistent,
                               uint64_t* scratch)
{
    // On failure the outputs keep their old values and no error is returned, so a caller that
    // needs to notice must preset them.
    if (config == nullptr || NUV_TVOX_PVT_mi_config_check(*config) != MiConfigError::none) return;
    if (persistent != nullptr) *persistent = persistent_size(*config);
    if (scratch != nullptr) *scratch = scratch_size(*config);
}

}  // namespace nuv
