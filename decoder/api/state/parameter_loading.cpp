#include "decoder/api/state/parameter_loading.h"

#include "decoder/api/output/channel_map.h"

namespace omc {
namespace {

// In dB, by DRC mode.
constexpr std::array<int16_t, kDrcLastMode + 1> zep_omc_int_compmode2boost_tab{0,  0, 0, 0,
                                                                               12, 9, 6, 0};

void load_process_controls(const omc_params& params, bed_ctx& bed)
{
    bed.controls.is_enabled = params.process_mode != ZEPI_OMC_MODE_CONVERT;
    bed.controls.conceals = params.conceal != 0;
    bed.controls.concealment_limit = params.concealment_limit;
}

int associated_index(const omc_ctx& instance)
{
    const omc_params& params = instance.params;
    if (params.assoc_select == kNoProgram || !instance.shape.has_associated()) return kNoProgram;
    if (params.dual_input != 0) return 0;
    return params.assoc_select > 0 ? params.assoc_select : kNoProgram;
}

void select_programs(omc_ctx& instance)
{
    auto& [first_input, second_input] = instance.inputs;
    const bool is_dual = instance.params.dual_input != 0;
    if (!is_dual) {
        // What it still holds would be missing from the pools for good.
        zep_omc_int_tsid_sysreset(1, second_input);
        drop_partial_frame(second_input);
    }
    for (tsid_ctx& input : instance.inputs) zep_omc_int_tsid_deselectallprograms(input);
    zep_omc_int_tsid_selectprogram(0, first_input);

    const int index = associated_index(instance);
    if (instance.mixer != nullptr && index != instance.associated_index) {
        instance.mixer->selection_changed = true;
    }
    instance.associated_index = index;
    instance.associated_row =
        zep_omc_int_tsid_selectprogram(index, is_dual ? second_input : first_input);
}

void load_process_params(omc_ctx& instance)
{
    const omc_params& params = instance.params;
    if (instance.objects != nullptr) instance.objects->set_force_downmix(params.force_downmix != 0);
    for (Output& output : instance.outputs) load_process_controls(params, *output.bed);
    if (instance.dependent_bed != nullptr) load_process_controls(params, *instance.dependent_bed);
    if (instance.converter != nullptr) {
        instance.converter->enable = params.process_mode != ZEPI_OMC_MODE_DECODE;
        instance.converter->error_frame = params.error_frame != 0;
    }
    select_programs(instance);
    if (instance.mixer != nullptr) {
        instance.mixer->balance = params.mix_balance;
        instance.mixer->use_mixdata = params.mix_associated != 0;
    }
    tsid_ctx& watched = instance.inputs[0];
    watched.watch = params.watch != 0;
    watched.watch_substream = params.watch_substream;
    watched.watch_strmtyp = params.watch_strmtyp;
}

// All that the two back ends of output 0 have in common.
void load_sound_controls(const OutputParams& params, bed_ctx& bed)
{
    bed_ctrl& controls = bed.controls;
    controls.drc = {.mode = params.drc_mode,
                    .is_off = params.drc_off != 0,
                    .output_scale = params.output_scale,
                    .cut_scale = params.cut_scale,
                    .boost_scale = params.boost_scale};
    controls.boost_code = zep_omc_int_compmode2boost_tab[params.drc_mode];
    controls.limits_band = params.band_limit != 0;
    controls.decorrelator_mode = params.decorr;
    if (bed.previous_drc_mode < 0) bed.previous_drc_mode = params.drc_mode;
}

void load_output_params(omc_ctx& instance, Output& output)
{
    const int index = instance.index_of(output);
    const OutputParams& params = instance.params.outputs[index];
    output.params_pending = false;
    output.mode = params.out_mode;
    output.lfe_on = params.lfe_on != 0;

    // The channel mode follows from `mode` and the stream, slice by slice.
    bed_outcfg& layout = output.bed->controls.output;
    layout.has_lfe = output.lfe_on;
    layout.dual_mono_mode = params.dual_mono_mode;
    layout.stereo_request = params.stereo_mode;
    layout.splits_mono_surround = output.mode != ZEPI_OMC_OUTMODE_AS_CODED;
    load_sound_controls(params, *output.bed);
    if (index == 0 && instance.dependent_bed != nullptr) {
        load_sound_controls(params, *instance.dependent_bed);
    }

    if (instance.mixer == nullptr) return;
    if (index == 0) instance.mixer->main_mode = output.mode;
    if (index == instance.shape.main_outputs) instance.mixer->assoc_mode = output.mode;
}

// Before the first slice is decoded, a layout that needs it can still be chosen without a fade.
void select_dependent_substream(omc_ctx& instance)
{
    instance.inputs[0].grid[0][kFirstDependentSlot].wanted =
        instance.shape.has_dependent_path &&
        (!instance.has_started || uses_dependent_substream(instance.outputs[0].mode));
}

}  // namespace

void zep_omc_int_omc_loadparams(omc_ctx& instance)
{
    if (instance.reload) load_process_params(instance);
    instance.reload = false;
    for (Output& output : instance.outputs) {
        if (output.params_pending && !output.layout_changed) load_output_params(instance, output);
    }
    select_dependent_substream(instance);
}

void zep_omc_int_omc_switchparams(omc_ctx& instance)
{
    zep_omc_int_omc_loadparams(instance);
    for (Output& output : instance.outputs) {
        if (!output.layout_changed) continue;
        output.layout_changed = false;
        FadeRequest& fade = output.bed->controls.fade;
        fade = fade == kFadeDone ? kFadeSilence : kFadeOut;
    }
    if (instance.dependent_bed != nullptr) {
        instance.dependent_bed->controls.fade = instance.outputs[0].bed->controls.fade;
    }
}

}  // namespace omc
