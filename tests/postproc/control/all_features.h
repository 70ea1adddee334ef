// A post-processor with everything switched on.
#pragma once

#include "tests/support/postproc_instance.h"

namespace test {

// Switches on whatever keeps state, and mixes to as many channels as the instance can put out.
inline void enable_features(Instance& instance, uint32_t mode)
{
    // The list deduces a single element type, so a setter can join only if its signature is the
    // same as the others'. Setters that take lists or several arguments are called separately
    // below.
    for (const auto enable : {nuv_tvox_volume_leveler_enable_set,
                              nuv_tvox_volume_leveler_compressor_enable_set,
                              nuv_tvox_volume_modeler_enable_set,
                              nuv_tvox_ieq_enable_set,
                              nuv_tvox_de_enable_set,
                              nuv_tvox_rs_enable_set,
                              nuv_tvox_mi2qv_leveler_steering_enable_set,
                              nuv_tvox_mi2ieq_steering_enable_set,
                              nuv_tvox_mi2dialog_enhancer_steering_enable_set,
                              nuv_tvox_mi2surround_compressor_steering_enable_set,
                              nuv_tvox_mi2adaptive_virtualizer_steering_enable_set,
                              nuv_tvox_mi2virtualizer_binaural_steering_enable_set,
                              nuv_tvox_graphic_equalizer_enable_set,
                              nuv_tvox_audio_optimizer_enable_set,
                              nuv_tvox_complex_equalizer_enable_set,
                              nuv_tvox_bass_enhancer_enable_set,
                              nuv_tvox_bass_extraction_enable_set,
                              nuv_tvox_bass_mbdrc_enable_set,
                              nuv_tvox_process_optimizer_enable_set,
                              nuv_tvox_regulator_speaker_distortion_enable_set,
                              nuv_tvox_regulator_sibilance_suppress_enable_set,
                              nuv_tvox_woofer_regulator_enable,
                              nuv_tvox_hearing_protection_enable_set}) {
        enable(instance, 1);
    }
    // Both equalizers share these two bands. The gains have opposite signs, so the curve is not
    // flat, and the count of 2 passed below must match the length of both arrays.
    const uint32_t centres[] = {100, 5000};
    const int32_t gains[] = {40, -40};
    nuv_tvox_ieq_bands_set(instance, 2, centres, gains);
    nuv_tvox_graphic_equalizer_bands_set(instance, 2, centres, gains);
    nuv_tvox_de_amount_set(instance, 8);
    nuv_tvox_rs_amount_set(instance, 8);
    nuv_tvox_surround_boost_set(instance, 48);
    nuv_tvox_height_filter_mode_set(instance, 1);
    nuv_tvox_virtual_bass_mode_set(instance, 3);
    nuv_tvox_system_gain_set(instance, 192);
    // 144 entries, enough for 12 by 12 channels, the largest size the tests ask for. They are all
    // equal, so the order in which they are read makes no difference to the mix.
    const std::vector<int32_t> matrix(12 * 12, 4096);
    // The channel count is read from the instance, so one function serves instances of 2, 8 and 12
    // channels alike.
    nuv_tvox_output_mode_set(instance, mode, instance->config.max_channels, matrix.data());
}

}  // namespace test
