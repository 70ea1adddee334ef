// A circular history of filterbank slots, each holding one instance of every component of a list.
#pragma once

#include <cstdint>

#include "common/ring_position.h"
#include "postproc/spatial/ring/delay_buffer.h"

namespace nuv {

struct RingSlot {
    void** instances;  // in the order of the component list

    template <class Component>
    Component& get(size_t index = 0) const
    {
        return *static_cast<Component*>(instances[index]);
    }
    // In a block ring.
    tqs_cplx* bands() const { return get<nuv_tvox_delay_buffer>().channels[0]; }
};

struct nuv_tvox_ring {
    RingSlot* slots;
    uint32_t length;
    uint32_t write_index;  // the oldest slot, and the next to be written
};

// A ring over kSlotBufferList.
using nuv_tvox_block_ring = nuv_tvox_ring;

// The bytes that a ring needs, at any alignment.
size_t ring_size(ComponentList list, uint32_t length);

// The instances are laid out but hold nothing yet.
nuv_tvox_ring& NUV_TVOX_PVT_ring_create(ComponentList list, uint32_t length, void* memory);

// Restarts the ring, at most as long as it was created, with every instance set from its
// component's pattern: cleared if the component can do that, and otherwise copied.
void NUV_TVOX_PVT_ring_init(nuv_tvox_ring& ring, ComponentList list, uint32_t length,
                            std::span<const void* const> patterns);

void silence_ring(nuv_tvox_block_ring& ring);

// The oldest slot.
inline RingSlot NUV_TVOX_PVT_ring_read_current(const nuv_tvox_ring& ring)
{
    return ring.slots[ring.write_index];
}

// `offset` slots newer than the oldest: length - n is the slot written n writes ago.
inline RingSlot NUV_TVOX_PVT_ring_read_delayed(const nuv_tvox_ring& ring, uint32_t offset)
{
    return ring.slots[zep::ring_add(ring.write_index, offset, ring.length)];
}

// Hands out the oldest slot to be filled, which makes it the newest.
inline RingSlot NUV_TVOX_PVT_ring_advance(nuv_tvox_ring& ring)
{
    const RingSlot slot = ring.slots[ring.write_index];
    ring.write_index = zep::ring_next(ring.write_index, ring.length);
    return slot;
}

// Appends a copy of `source`.
inline void NUV_TVOX_PVT_ring_write(nuv_tvox_block_ring& ring, const nuv_tvox_delay_buffer& source)
{
    NUV_TVOX_PVT_delay_buffer_copy(kSlotBufferParams, source,
                                   NUV_TVOX_PVT_ring_advance(ring).get<nuv_tvox_delay_buffer>());
}

}  // namespace nuv
