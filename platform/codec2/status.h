// The scalar types of the Codec2 stand-in.
#pragma once

#include <cstdint>

enum c2_status_t : int32_t {
    C2_OK = 0,
    C2_BAD_STATE = 1,
    C2_NOT_FOUND = 2,
    C2_BAD_INDEX = 6,
    C2_NO_MEMORY = 12,
    C2_CORRUPTED = 14,
    C2_BAD_VALUE = 22,
    C2_OMITTED = 38,
};

// Accepted for the sake of the callers; no call of the stand-in blocks for long.
enum c2_blocking_t { C2_DONT_BLOCK, C2_MAY_BLOCK };

using c2_node_id_t = uint32_t;
