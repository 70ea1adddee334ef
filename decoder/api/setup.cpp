// The entry points that size, open and close an instance.
#include "decoder/api/state/layout.h"

namespace omc {
namespace {

int32_t object_mode_of(int32_t process_mode)
{
    switch (process_mode) {
        case ZEPI_OMC_MODE_OBJECTS_PCM: return ZEPI_OMC_OBJECTS_AS_PCM;
        case ZEPI_OMC_MODE_OBJECTS_QMF:
        case ZEPI_OMC_MODE_RENDERED_QMF: return ZEPI_OMC_OBJECTS_AS_QMF;
        default: return ZEPI_OMC_OBJECTS_OFF;
    }
}

int32_t shape_for_init(const omc_init_params& init, InstanceShape& shape)
{
    const int32_t mode = init.process_mode;
    const bool renders = mode == ZEPI_OMC_MODE_RENDERED_QMF;
    if (mode == ZEPI_OMC_MODE_RENDERED_PCM || (renders && init.object_config == 0)) {
        return ZEPI_OMC_ERR_ARGUMENT;
    }
    omc_query_params query{};
    query.num_outputs = init.num_outputs;
    query.num_main_outputs = init.num_main_outputs;
    std::ranges::copy(init.max_channels, query.max_channels);
    query.ac3_output = mode == ZEPI_OMC_MODE_CONVERT || mode == ZEPI_OMC_MODE_DECODE_AND_CONVERT;
    query.object_mode = object_mode_of(mode);
    query.mdat_slot = init.mdat_slot;
    query.mixer = init.mixer;

    ShapeOptions options{init.assoc_decorr_off != 0, init.assoc_mdat_off != 0};
    if (renders || options.assoc_decorr_off || options.assoc_mdat_off) {
        options.object_config = init.object_config;
    }
    return derive_shape(query, options, shape);
}

}  // namespace
}  // namespace omc

using namespace omc;

int32_t zepi_omc_query_mem(const omc_query_params* params, omc_mem_sizes* sizes)
{
    if (params == nullptr || sizes == nullptr) return ZEPI_OMC_ERR_ARGUMENT;
    InstanceShape shape;
    if (const int32_t error = derive_shape(*params, {}, shape)) return error;
    return zepi_omc_query_mem_core(shape, *sizes);
}

int32_t zepi_omc_query_init_mem(const omc_init_params* params, omc_mem_sizes* sizes)
{
    if (params == nullptr || sizes == nullptr) return ZEPI_OMC_ERR_ARGUMENT;
    InstanceShape shape;
    if (const int32_t error = shape_for_init(*params, shape)) return error;
    return zepi_omc_query_mem_core(shape, *sizes);
}

int32_t zepi_omc_open(const omc_query_params* params, void* static_memory, void* dynamic_memory)
{
    if (params == nullptr || static_memory == nullptr || dynamic_memory == nullptr) {
        return ZEPI_OMC_ERR_ARGUMENT;
    }
    InstanceShape shape;
    if (const int32_t error = derive_shape(*params, {}, shape)) return error;
    return zepi_omc_open_core(shape, static_memory, dynamic_memory);
}

int32_t zepi_omc_init(const omc_init_params* params, void* static_memory, void* dynamic_memory)
{
    if (params == nullptr || static_memory == nullptr || dynamic_memory == nullptr) {
        return ZEPI_OMC_ERR_ARGUMENT;
    }
    InstanceShape shape;
    if (const int32_t error = shape_for_init(*params, shape)) return error;
    if (const int32_t error = shape.check_process_mode(params->process_mode)) return error;
    if (const int32_t error = shape.check_dual_input(params->dual_input)) return error;
    if (const int32_t error = zepi_omc_open_core(shape, static_memory, dynamic_memory))
        return error;
    omc_params& opened = static_cast<omc_ctx*>(static_memory)->params;
    opened.process_mode = params->process_mode;
    opened.dual_input = params->dual_input;
    return ZEPI_OMC_OK;
}

int32_t zepi_omc_close(omc_ctx* instance)
{
    if (instance == nullptr) return ZEPI_OMC_OK;
    for (const Output& output : instance->outputs) zep_omc_int_BED_close(*output.bed);
    if (instance->dependent_bed != nullptr) zep_omc_int_BED_close(*instance->dependent_bed);
    for (const Substream* stream : instance->substreams()) {
        if (stream->extractor != nullptr) zep_omc_int_pymd_close(*stream->extractor);
    }
    for (const intloud_ctx& reader : instance->loudness)
        zep_omc_int_intloud_close(reader.codec_memory);
    if (instance->objects != nullptr)
        zep_omc_int_jocdec_close(instance->objects->decoder.state->joc);
    return ZEPI_OMC_OK;
}
