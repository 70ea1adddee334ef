/*
 * Measures and carves the memory of a small room, sets its balance for a source distance and
 * diffuses what is sent into it. The carved record holds the gains and points to two sets of
 * rings. Each slot passes through three all-pass sections, whose history lives in the diffuser
 * rings. The feedback lines are created and silenced here, but not run.
 */
#include "postproc/spatial/virtualizer/room/delay_network.h"

#include <cmath>

namespace nuv {
namespace {

// No ring may be shorter than the one before it: a section finds its own old output in the next
// ring, at its own delay.
constexpr PerLine<uint32_t> kDiffuserLengths{1, 2, 3, 3};
constexpr PerLine<uint32_t> kLineLengths{18, 23, 28, 32};
constexpr unsigned kAllPassSections = 3;

constexpr int32_t kNearestDistance = 4;
constexpr float kReferenceDistance = 16;
// A hair above -3 dB, so that the nearest source keeps its level.
constexpr float kDirectTrim = 0.70762396f;

}  // namespace

size_t NUV_TVOX_PVT_delaynet_query_mem()
{
    constexpr size_t kRecordBytes = 141;  // part of the published size
    static_assert(sizeof(nuv_tvox_delay_network) + zep::kBufferSlack <= kRecordBytes);
    // These ring sizes must use the same length tables as the setup, which carves its rings from
    // this total.
    size_t bytes = kRecordBytes;
    for (unsigned line = 0; line < kRoomLines; ++line) {
        bytes += ring_size(kSlotBufferList, kDiffuserLengths[line]) +
                 ring_size(kSlotBufferList, kLineLengths[line]);
    }
    return bytes;
}

nuv_tvox_delay_network& NUV_TVOX_PVT_delaynet_setup(void* memory)
{
    zep::Carver carver(memory);
    nuv_tvox_delay_network& network = *carver.take<nuv_tvox_delay_network>();
    network.diffuser = carve_room_rings(carver, kDiffuserLengths);
    network.lines = carve_room_rings(carver, kLineLengths);
    return network;
}

void clear_delay_network(nuv_tvox_delay_network& network)
{
    silence_rings(network.diffuser);
    silence_rings(network.lines);
}

void set_source_distance(nuv_tvox_delay_network& network, int32_t distance)
{
    if (distance == network.distance) return;
    const float relative = static_cast<float>(distance) / kReferenceDistance;
    // Keeps direct power plus the room's share near 1. At distance 64, relative is 4 and scale
    // 1.206, so the direct gain is 0.854 and the send gain 3.41: 0.729 + 0.0234 * 11.64 is about
    // 1.
    const float scale = 1 / std::sqrt(relative * relative * kRoomEnergyAtReference * 0.5f + 0.5f);
    network.distance = distance;
    network.direct_gain = distance == kNearestDistance ? 1.0f : scale * kDirectTrim;
    network.send_gain = relative * (scale * kMinus3dB);
}

void diffuse(nuv_tvox_delay_network& network, float coefficient, SlotVector& send)
{
    const simd::f32v gain = simd::splat(coefficient);
    for (unsigned section = 0; section < kAllPassSections; ++section) {
        // The next section's inputs are this one's outputs.
        nuv_tvox_block_ring& inputs = *network.diffuser[section];
        const nuv_tvox_block_ring& outputs = *network.diffuser[section + 1];
        const tqs_cplx* old_input = NUV_TVOX_PVT_ring_read_current(inputs).bands();
        // This slot's output is not in the ring yet, so the offset reaches back exactly
        // inputs.length slots.
        const tqs_cplx* old_output =
            NUV_TVOX_PVT_ring_read_delayed(outputs, outputs.length - inputs.length).bands();
        tqs_cplx* kept_input = NUV_TVOX_PVT_ring_advance(inputs).bands();

        for (unsigned bin = 0; bin < kHybridSlotStride; bin += kBinsPerVector) {
            const simd::f32v input = simd::load(&send[bin]);
            // The old input must be loaded before the new one is stored below, as a ring of length
            // 1 has one block for both.
            simd::store(&send[bin], simd::mul_add(input - simd::load(old_output + bin), gain,
                                                  simd::load(old_input + bin)));
            simd::store(kept_input + bin, input);
        }
    }
    tqs_cplx* const output = send.data();
    // No further section stores this output as its input, so it is written here for the last
    // section to read back.
    NUV_TVOX_PVT_ring_write(*network.diffuser[kAllPassSections], {&output, 1});
}

}  // namespace nuv
