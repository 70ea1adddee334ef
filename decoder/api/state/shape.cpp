#include "decoder/api/state/shape.h"

#include "zepdec/decoder/results.h"

namespace omc {
namespace {

int32_t validate(const omc_query_params& params)
{
    if (params.num_outputs > ZEPI_OMC_MAX_OUTPUTS || params.num_main_outputs < 0 ||
        params.num_main_outputs > params.num_outputs ||
        (params.num_outputs == 0 && params.ac3_output == 0)) {
        return ZEPI_OMC_ERR_ARGUMENT;
    }
    for (int output = 0; output < params.num_outputs; ++output) {
        const int most = output == 0 ? kMaxOutputChannels : kSlotCount;
        const int channels = params.max_channels[output];
        if (channels < 1 || channels > most) return ZEPI_OMC_ERR_ARGUMENT;
    }
    const bool suits_objects = params.num_outputs == 1 && params.num_main_outputs == 1 &&
                               params.ac3_output == 0 &&
                               params.max_channels[0] == kMaxOutputChannels;
    const bool has_objects = params.object_mode != ZEPI_OMC_OBJECTS_OFF;
    return has_objects && !suits_objects ? ZEPI_OMC_ERR_OBJECT_OUTPUTS : ZEPI_OMC_OK;
}

}  // namespace

int InstanceShape::initial_process_mode() const
{
    if (object_mode == ZEPI_OMC_OBJECTS_AS_PCM) {
        return renders_objects ? ZEPI_OMC_MODE_RENDERED_PCM : ZEPI_OMC_MODE_OBJECTS_PCM;
    }
    if (object_mode == ZEPI_OMC_OBJECTS_AS_QMF) {
        return renders_objects ? ZEPI_OMC_MODE_RENDERED_QMF : ZEPI_OMC_MODE_OBJECTS_QMF;
    }
    return ZEPI_OMC_MODE_DECODE_AND_CONVERT;
}

int32_t InstanceShape::check_process_mode(int mode) const
{
    if (mode < ZEPI_OMC_MODE_DECODE || mode > ZEPI_OMC_MODE_RENDERED_QMF) {
        return ZEPI_OMC_ERR_ARGUMENT;
    }
    bool can_run = false;
    if (has_objects()) {
        // The output block and the object decoder are sized for one mode.
        can_run = mode == initial_process_mode();
    } else if (mode <= ZEPI_OMC_MODE_DECODE_AND_CONVERT) {
        can_run = (mode == ZEPI_OMC_MODE_CONVERT || outputs > 0) &&
                  (mode == ZEPI_OMC_MODE_DECODE || has_converter);
    }
    return can_run ? ZEPI_OMC_OK : ZEPI_OMC_ERR_UNSUPPORTED;
}

int32_t InstanceShape::check_dual_input(int dual_input) const
{
    const bool is_possible = dual_input == 0 || (dual_input == 1 && has_associated());
    return is_possible ? ZEPI_OMC_OK : ZEPI_OMC_ERR_ARGUMENT;
}

int32_t derive_shape(const omc_query_params& params, const ShapeOptions& options,
                     InstanceShape& shape)
{
    if (const int32_t error = validate(params)) return error;
    shape = {
        .outputs = params.num_outputs,
        .main_outputs = params.num_main_outputs,
        .has_dependent_path = params.num_main_outputs > 0 && params.max_channels[0] > kSlotCount,
        .has_converter = params.ac3_output != 0,
        .has_mixer = params.mixer != 0,
        .has_metadata_slot = params.mdat_slot != 0,
        .object_mode = params.object_mode,
    };
    shape.has_associated_decorrelator = shape.has_associated() && !options.assoc_decorr_off;
    shape.has_associated_extractor = shape.has_associated() && !options.assoc_mdat_off;
    shape.renders_objects =
        shape.has_objects() && options.object_config == ZEPI_OMC_OBJECT_CONFIG_5_1_2;
    return ZEPI_OMC_OK;
}

}  // namespace omc
