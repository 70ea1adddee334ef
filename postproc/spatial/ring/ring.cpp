/*
 * Lays a ring out in one piece of memory and refills it. The memory is sized with ring_size,
 * carved once by NUV_TVOX_PVT_ring_create, and set by NUV_TVOX_PVT_ring_init, which can run again
 * to drop the history. All three walk the same component list, so an index means the same
 * component in the list, in the patterns and in every slot.
 */
#include "postproc/spatial/ring/ring.h"

#include <cstring>

namespace nuv {

size_t ring_size(ComponentList list, uint32_t length)
{
    size_t per_slot = sizeof(RingSlot) + list.size() * sizeof(void*) + zep::kRecordSlack;
    for (const nuv_tvox_component_descriptor& component : list) {
        // Padding is charged at its worst, alignment - 1 bytes per instance: 24 bytes at an
        // alignment of 16 count as 39.
        per_slot += component.alignment - 1 + component.instance_size();
    }
    return zep::kBufferSlack + sizeof(nuv_tvox_ring) + zep::kRecordSlack + length * per_slot;
}

nuv_tvox_ring& NUV_TVOX_PVT_ring_create(ComponentList list, uint32_t length, void* memory)
{
    zep::Carver carver(memory);
    nuv_tvox_ring& ring = *carver.take<nuv_tvox_ring>();
    ring = {carver.take<RingSlot>(length), length, 0};
    for (RingSlot& slot : std::span(ring.slots, length)) {
        slot.instances = carver.take<void*>(list.size());
        for (size_t index = 0; index < list.size(); ++index) {
            const nuv_tvox_component_descriptor& component = list[index];
            slot.instances[index] = carver.reserve(component.instance_size(), component.alignment);
            if (component.init) component.init(component.params, slot.instances[index]);
        }
    }
    return ring;
}

void NUV_TVOX_PVT_ring_init(nuv_tvox_ring& ring, ComponentList list, uint32_t length,
                            std::span<const void* const> patterns)
{
    ring.length = length;
    ring.write_index = 0;
    for (const RingSlot& slot : std::span(ring.slots, length)) {
        for (size_t index = 0; index < list.size(); ++index) {
            const nuv_tvox_component_descriptor& component = list[index];
            if (const auto set = component.clear ? component.clear : component.copy) {
                set(component.params, patterns[index], slot.instances[index]);
            } else {
                std::memcpy(slot.instances[index], patterns[index], component.instance_size());
            }
        }
    }
}

void silence_ring(nuv_tvox_block_ring& ring)
{
    // The null pointer relies on the component being cleared, which reads the count alone; a copy
    // would follow it.
    constexpr nuv_tvox_delay_buffer kOneChannel{nullptr, 1};
    const void* const patterns[] = {&kOneChannel};
    NUV_TVOX_PVT_ring_init(ring, kSlotBufferList, ring.length, patterns);
}

}  // namespace nuv
