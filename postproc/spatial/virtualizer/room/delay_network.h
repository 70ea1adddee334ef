// The room of the basic headphone virtualizer: an all-pass diffuser ahead of the feedback network.
#pragma once

#include "postproc/spatial/virtualizer/room/feedback_network.h"

namespace nuv {

// The room's energy relative to the direct sound's, for a source at 16 units of distance.
inline constexpr float kRoomEnergyAtReference = 0.023412403f;

struct nuv_tvox_delay_network {
    // The inputs of the three all-pass sections, then the output of the last.
    RoomRings diffuser;
    RoomRings lines;

    int32_t distance = 0;  // for which the gains hold
    float direct_gain = 0;
    float send_gain = 0;
};

using nuv_tvox_delaynet = nuv_tvox_delay_network;

size_t NUV_TVOX_PVT_delaynet_query_mem();
// Starts silent, and with no distance.
nuv_tvox_delay_network& NUV_TVOX_PVT_delaynet_setup(void* memory);
// Keeps the distance.
void clear_delay_network(nuv_tvox_delay_network& network);

// 4 to 64. The balance moves from the direct sound to the room at constant total power.
void set_source_distance(nuv_tvox_delay_network& network, int32_t distance);

// One slot through the all-pass sections of 1, 2 and 3 slots, in place.
void diffuse(nuv_tvox_delay_network& network, float coefficient, SlotVector& send);

}  // namespace nuv
