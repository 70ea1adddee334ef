// The upmix processor: picks each object's matrix for each slot, from the frame's data points and
// the last one of the frame before, and mixes the object with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "decoder/objects/joc/frame_info.h"

namespace omc {

struct joc_processor;

struct ProcessorConfig {
    uint32_t objects = kMaxJocObjects;  // at most 15
    uint32_t slots_per_frame = kFrameSlots;
};

// The way to one data point of a smooth object.
struct InterpolationSpan {
    uint32_t last_slot;
    float step;
};

// For frames with one data point and with two.
using InterpolationSpans = std::array<InterpolationSpan, kMaxDataPoints>;

// One slot of every downmix channel, and of every object.
using DownmixSlot = std::array<const tqs_cplx*, kMaxDownmixChannels>;
using ObjectSlot = std::array<tqs_cplx*, kMaxJocObjects>;

void zep_omc_int_processor_query_mem(size_t& static_size, size_t& scratch_size,
                                     const ProcessorConfig& config);
// Both leave the stored matrices zero.
void zep_omc_int_processor_open(joc_processor*& handle, void* static_mem,
                                const ProcessorConfig& config);
void zep_omc_int_processor_reset(joc_processor& processor);

// Mixes the present objects in `count` slots of the frame from `first_slot` on, which are in[0] and
// out[0]. `stored_valid` names the objects that the frame before had.
void zep_omc_int_processor_apply(joc_processor& processor, const joc_frame_info& info,
                                 const ObjectFlags& stored_valid, uint32_t first_slot,
                                 uint32_t count, const DownmixSlot* in, const ObjectSlot* out);

// Slot `slot` of one object. `stored` is null for an object that is new in this frame.
void zep_omc_int_processor_mix_slot(const MatrixPair& matrices, const UpmixMatrix* stored,
                                    const DataPoints& points, const InterpolationSpans& spans,
                                    uint32_t channels, uint32_t slot, const tqs_cplx* const* in,
                                    tqs_cplx* out);

}  // namespace omc
