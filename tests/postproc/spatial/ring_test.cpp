// Slot rings and their components.
#include "postproc/spatial/ring/ring.h"

#include <gtest/gtest.h>

#include "tests/support/guarded_memory.h"

namespace {

using namespace nuv;

TEST(Ring, DelaysSlotsInExactlyItsMemoryAtAnyAlignment)
{
    EXPECT_EQ(NUV_TVOX_PVT_delay_buffer_query_mem(kSlotBufferParams), 726u);
    for (const auto& [length, bytes] : {std::pair{1u, 810u}, {3u, 2322u}, {32u, 24246u}}) {
        // Each further slot takes 756 bytes and 54 are needed once: 3 * 756 + 54 = 2322.
        ASSERT_EQ(ring_size(kSlotBufferList, length), bytes);
        for (size_t misalignment = 0; misalignment < 32; ++misalignment) {
            // The block has exactly the size asked for, at each offset from a 32-byte boundary, so
            // the size must already include the room for aligning. It is filled with 0xFF, so the
            // zeros expected below can only come from silence_ring.
            const test::GuardedMemory memory(bytes, 0xFF, misalignment);
            nuv_tvox_ring& ring = NUV_TVOX_PVT_ring_create(kSlotBufferList, length, memory.data());
            silence_ring(ring);

            // Write number n holds n in every band.
            for (uint32_t written = 1; written <= 2 * length + 1; ++written) {
                std::vector<tqs_cplx> bands(kHybridSlotStride, {float(written), -float(written)});
                tqs_cplx* const channel = bands.data();
                NUV_TVOX_PVT_ring_write(ring, {&channel, 1});
                for (uint32_t age = 1; age <= length; ++age) {
                    // Index length - 1 is the newest slot and index 0 the oldest. After 5 writes
                    // to a ring of 3, index 2 holds 5 and index 0 holds 3. Going on to 2 * length
                    // + 1 writes takes the ring past its end twice.
                    const tqs_cplx* slot =
                        NUV_TVOX_PVT_ring_read_delayed(ring, length - age).bands();
                    const float expected = age > written ? 0 : float(written + 1 - age);
                    ASSERT_EQ(reinterpret_cast<uintptr_t>(slot) % 32, 0u);
                    ASSERT_EQ(slot[0].re, expected);
                    ASSERT_EQ(slot[kHybridSlotStride - 1].im, -expected);
                }
                // The current slot is the oldest one, which the next write replaces.
                ASSERT_EQ(NUV_TVOX_PVT_ring_read_current(ring).bands(),
                          NUV_TVOX_PVT_ring_read_delayed(ring, 0).bands());
            }
        }
    }
}

TEST(Ring, SetsComponentsWithoutAClearOperationByCopying)
{
    // The first component has neither an alignment nor a copy function, yet its value must arrive.
    // The second doubles what it copies, so 3.0 from a pattern of 1.5 proves that its own function
    // was used, once per slot.
    const nuv_tvox_component_descriptor list[] = {
        {.fixed_size = sizeof(char)},
        {.fixed_size = sizeof(double),
         .alignment = 32,
         .copy = [](const void*, const void* from, void* to) {
             *static_cast<double*>(to) = 2 * *static_cast<const double*>(from);
         }}};
    const test::GuardedMemory memory(ring_size(list, 3), 0xFF, 1);
    nuv_tvox_ring& ring = NUV_TVOX_PVT_ring_create(list, 3, memory.data());
    const char letter = 'q';
    const double number = 1.5;
    const void* const patterns[] = {&letter, &number};
    NUV_TVOX_PVT_ring_init(ring, list, 3, patterns);

    for (int slot = 0; slot < 3; ++slot) {
        const RingSlot next = NUV_TVOX_PVT_ring_advance(ring);
        EXPECT_EQ(next.get<char>(0), 'q');
        EXPECT_EQ(next.get<double>(1), 3.0);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(next.instances[1]) % 32, 0u);
    }
    // Three steps through three slots lead back to the start.
    EXPECT_EQ(ring.write_index, 0u);
}

}  // namespace
