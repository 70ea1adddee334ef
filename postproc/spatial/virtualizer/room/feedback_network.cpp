/*
 * Runs four delay lines that feed each other through a fixed matrix. For each slot, the old ends
 * of the lines are mixed, joined by the new inputs, damped and written back as the newest blocks;
 * the ears then add up earlier taps of the same lines. The rings hold all the signal state, so
 * feeding must come before listening, once per slot.
 */
#include "postproc/spatial/virtualizer/room/feedback_network.h"

namespace nuv {
namespace {

using simd::f32v;

// The rows have unit length and are orthogonal, so mixing neither adds nor removes energy. The
// decay comes from the absorption gains alone.
constexpr PerLine<PerLine<float>> kFeedbackMatrix{{
    {-0.15244f, -0.100363f, 0.298118f, 0.936918f},
    {-0.905755f, 0.211055f, -0.367428f, -0.00785f},
    {0.016285f, 0.882218f, 0.467714f, -0.051669f},
    {-0.395102f, -0.408748f, 0.74657f, -0.345621f},
}};

// Counts back from the latest write, which is 1. A count above the ring's length would wrap the
// unsigned subtraction.
const tqs_cplx* written_ago(const nuv_tvox_block_ring& ring, uint32_t writes)
{
    return NUV_TVOX_PVT_ring_read_delayed(ring, ring.length - writes).bands();
}

void feed_lines(const RoomRings& rings, const RoomFilters& room, PerLine<const tqs_cplx*> inputs,
                unsigned bins)
{
    PerLine<const tqs_cplx*> taps;
    PerLine<tqs_cplx*> newest;
    for (unsigned line = 0; line < kRoomLines; ++line) {
        // Taken before the ring advances, so a delay of 18 finds what was fed 18 slots ago.
        taps[line] = written_ago(*rings[line], room.delays[line]);
        newest[line] = NUV_TVOX_PVT_ring_advance(*rings[line]).bands();
    }
    for (unsigned bin = 0; bin < bins; bin += kBinsPerVector) {
        // All four lines are loaded before any is stored: with a delay as long as its ring, the
        // tap is the block being overwritten, and the other lines still need it.
        PerLine<f32v> returning;
        for (unsigned line = 0; line < kRoomLines; ++line) {
            returning[line] = simd::load(taps[line] + bin);
        }
        for (unsigned line = 0; line < kRoomLines; ++line) {
            f32v sum = simd::load(inputs[line] + bin);
            for (unsigned from = 0; from < kRoomLines; ++from) {
                sum = simd::mul_add(returning[from], simd::splat(kFeedbackMatrix[line][from]), sum);
            }
            simd::store(newest[line] + bin, BinGains(&room.absorption[line][bin]).times(sum));
        }
    }
}

void add_output_taps(const RoomRings& rings, const RoomFilters& room, PerEar<tqs_cplx*> ears,
                     unsigned bins)
{
    PerLine<const tqs_cplx*> taps;
    for (unsigned line = 0; line < kRoomLines; ++line) {
        // The new slot now counts as one write. With a delay of 18 and a shift of 3, this is 15
        // writes back, fed 14 slots ago and thus heard 4 slots before it returns.
        taps[line] = written_ago(*rings[line], room.delays[line] - room.tap_shift);
    }
    for (unsigned bin = 0; bin < bins; bin += kBinsPerVector) {
        for (unsigned ear = 0; ear < kEars; ++ear) {
            f32v sum = simd::load(ears[ear] + bin);
            for (unsigned line = 0; line < kRoomLines; ++line) {
                sum = simd::mul_add(simd::load(taps[line] + bin),
                                    real_gains(&room.outputs[ear][line][bin]), sum);
            }
            simd::store(ears[ear] + bin, sum);
        }
    }
}

}  // namespace

void run_room(const RoomRings& rings, const RoomFilters& room, PerLine<const tqs_cplx*> inputs,
              PerEar<tqs_cplx*> ears, unsigned bins)
{
    feed_lines(rings, room, inputs, bins);
    add_output_taps(rings, room, ears, bins);
}

RoomRings carve_room_rings(zep::Carver& memory, const PerLine<uint32_t>& lengths)
{
    RoomRings rings{};
    for (unsigned line = 0; line < kRoomLines; ++line) {
        void* const block = memory.reserve(ring_size(kSlotBufferList, lengths[line]), 1);
        // Goes on instead of stopping, so that a dry carver still counts the remaining rings.
        if (!memory.live()) continue;
        rings[line] = &NUV_TVOX_PVT_ring_create(kSlotBufferList, lengths[line], block);
        silence_ring(*rings[line]);
    }
    return rings;
}

void silence_rings(const RoomRings& rings)
{
    for (nuv_tvox_block_ring* ring : rings) silence_ring(*ring);
}

}  // namespace nuv
