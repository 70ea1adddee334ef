#include "decoder/api/state/buffers.h"

#include <algorithm>

#include "decoder/api/state/layout.h"
#include "decoder/core/pcm/sample_conversion.h"

namespace omc {
namespace {

int32_t check_block(const void* block)
{
    if (block == nullptr) return ZEPI_OMC_ERR_ARGUMENT;
    return is_aligned(block) ? ZEPI_OMC_OK : ZEPI_OMC_ERR_ALIGNMENT;
}

bool has_pointers(const tqs_buffer* descriptor)
{
    return descriptor != nullptr && descriptor->data != nullptr;
}

int32_t check_descriptors(const omc_ctx& instance, const omc_out_params& out)
{
    if (out.outputs == nullptr) return ZEPI_OMC_ERR_ARGUMENT;
    for (const tqs_buffer& descriptor : std::span(out.outputs, instance.outputs.size())) {
        // They would need twice the room of the floats that they are made from.
        if (descriptor.data_type == TQS_DATA_INT64) return ZEPI_OMC_ERR_DATA_TYPE;
        if (!has_pointers(&descriptor)) return ZEPI_OMC_ERR_ARGUMENT;
    }
    return ZEPI_OMC_OK;
}

// The mixer takes floats, and converts the sum to the type that the caller asked for.
void divert_to_mixer(omc_ctx& instance, omc_out_params& out)
{
    instance.mixer->out_type = out.outputs[0].data_type;
    out.outputs[0].data_type = TQS_DATA_NATIVE;
    if (instance.shape.has_associated()) {
        out.outputs[instance.shape.main_outputs].data_type = TQS_DATA_NATIVE;
    }
}

// Interleaved outputs keep room for six blocks.
void lay_channels(omc_ctx& instance, float* block, bool is_planar, int length)
{
    for (Output& output : instance.outputs) {
        const int channels = instance.shape.channels_of(instance.index_of(output));
        output.pcm = {block, channels, is_planar ? length : kMaxSliceLength,
                      is_planar ? 1 : channels};
        block = std::fill_n(block, output.pcm.size(), 0.0f);
    }
}

int32_t attach_pcm(omc_ctx& instance, omc_out_params& out, int length)
{
    if (const int32_t error = check_descriptors(instance, out)) return error;
    const tqs_buffer& first = out.outputs[0];
    if (const int32_t error = check_block(first.data[0])) return error;
    // The mixer converts to the caller's type itself. It takes the type only once the block is
    // accepted, so that a refused call leaves the caller's record as it was.
    if (instance.mixer != nullptr) divert_to_mixer(instance, out);
    if (!is_sample_type(first.data_type)) return ZEPI_OMC_ERR_ARGUMENT;

    auto* block = static_cast<float*>(first.data[0]);
    if (instance.objects != nullptr) {
        attach_pcm_output(*instance.objects, block, first.stride == 1);
    } else {
        lay_channels(instance, block, first.stride == 1, length);
    }
    return ZEPI_OMC_OK;
}

int32_t attach_qmf(omc_ctx& instance, omc_out_params& out)
{
    if (const int32_t error = check_block(out.obj_buffer)) return error;
    attach_qmf_output(*instance.objects, out.obj_buffer);
    return ZEPI_OMC_OK;
}

int32_t attach_ac3(omc_ctx& instance, const omc_out_params& out)
{
    std::span<uint16_t>& output = instance.converter->output;
    output = {};
    void* block = has_pointers(out.ac3_buffer) ? out.ac3_buffer->data[0] : nullptr;
    if (block == nullptr && instance.params.process_mode == ZEPI_OMC_MODE_DECODE)
        return ZEPI_OMC_OK;
    if (const int32_t error = check_block(block)) return error;
    output = {static_cast<uint16_t*>(block), kMaxAc3FrameWords};
    return ZEPI_OMC_OK;
}

}  // namespace

int32_t attach_buffers(omc_ctx& instance, omc_out_params& out, int length)
{
    for (Output& output : instance.outputs) output.pcm = {};
    if (instance.shape.object_mode == ZEPI_OMC_OBJECTS_AS_QMF) {
        if (const int32_t error = attach_qmf(instance, out)) return error;
    } else if (instance.params.process_mode != ZEPI_OMC_MODE_CONVERT && !instance.outputs.empty()) {
        if (const int32_t error = attach_pcm(instance, out, length)) return error;
    }
    if (instance.objects != nullptr)
        lay_channels(instance, instance.objects->bed_area, true, length);
    return instance.converter != nullptr ? attach_ac3(instance, out) : ZEPI_OMC_OK;
}

}  // namespace omc
