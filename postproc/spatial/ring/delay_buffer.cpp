/*
 * Implements a multi-channel sample buffer that lives in one block of memory, and wraps its
 * operations in a descriptor so that a ring can hold such buffers without knowing their type. The
 * size query and init describe the same layout and must change together: the record, then the
 * table of channel pointers, then the samples of each channel.
 */
#include "postproc/spatial/ring/delay_buffer.h"

#include <algorithm>

namespace nuv {
namespace {

using BufferParams = nuv_tvox_delay_buffer_params;
using Buffer = nuv_tvox_delay_buffer;

const BufferParams& as_params(const void* params)
{
    return *static_cast<const BufferParams*>(params);
}

// Taking the operation as a template argument yields a plain function pointer, which is what the
// descriptor stores.
template <void (*Operation)(const BufferParams&, const Buffer&, Buffer&)>
void untyped(const void* params, const void* from, void* to)
{
    Operation(as_params(params), *static_cast<const Buffer*>(from), *static_cast<Buffer*>(to));
}

constexpr nuv_tvox_component_descriptor kSlotBuffer{
    .params = &kSlotBufferParams,
    .size =
        [](const void* params) { return NUV_TVOX_PVT_delay_buffer_query_mem(as_params(params)); },
    .alignment = zep::kRecordAlignment,
    .init = [](const void* params,
               void* memory) { NUV_TVOX_PVT_delay_buffer_init(as_params(params), memory); },
    .copy = untyped<NUV_TVOX_PVT_delay_buffer_copy>,
    .clear = untyped<NUV_TVOX_PVT_delay_buffer_clear>,
};

}  // namespace

// The list only points at the descriptor, which has static storage and so outlives it.
constinit const ComponentList kSlotBufferList{&kSlotBuffer, 1};

size_t NUV_TVOX_PVT_delay_buffer_query_mem(const BufferParams& params)
{
    constexpr size_t kSpareValues = 3;  // part of the published size, and never used
    const size_t data = ((params.length + kSpareValues) * sizeof(tqs_cplx)) | zep::kBufferSlack;
    // The pointer size counted per channel pays for that channel's entry in the pointer table.
    return (data + sizeof(void*)) * params.channels + sizeof(Buffer) + zep::kBufferSlack;
}

Buffer& NUV_TVOX_PVT_delay_buffer_init(const BufferParams& params, void* memory)
{
    zep::Carver behind_record(static_cast<Buffer*>(memory) + 1);
    tqs_cplx** const channels = behind_record.take<tqs_cplx*>(params.channels);
    for (uint32_t channel = 0; channel < params.channels; ++channel) {
        channels[channel] = behind_record.reserve<tqs_cplx>(params.length);
    }
    // No channel is in use yet, so copying from a fresh buffer moves no samples.
    return *new (memory) Buffer{channels, 0};
}

void NUV_TVOX_PVT_delay_buffer_copy(const BufferParams& params, const Buffer& source,
                                    Buffer& destination)
{
    // The destination must have been laid out for at least this many channels of the same length.
    // Its own pointers stay, so the two buffers never share samples.
    destination.channels_in_use = source.channels_in_use;
    for (uint32_t channel = 0; channel < source.channels_in_use; ++channel) {
        std::copy_n(source.channels[channel], params.length, destination.channels[channel]);
    }
}

void NUV_TVOX_PVT_delay_buffer_clear(const BufferParams& params, const Buffer& pattern,
                                     Buffer& destination)
{
    // Only the count is taken from the pattern, not its samples. Channels beyond that count keep
    // their old contents, so a reader must respect channels_in_use.
    destination.channels_in_use = pattern.channels_in_use;
    for (uint32_t channel = 0; channel < pattern.channels_in_use; ++channel) {
        std::fill_n(destination.channels[channel], params.length, tqs_cplx{});
    }
}

}  // namespace nuv
