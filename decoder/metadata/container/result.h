// What the operations of the metadata framework return.
#pragma once

#include <cstdint>

namespace omc {

enum class PymResult : uint32_t {
    ok = 0,
    bad_argument = 1,       // also an instance of the wrong mode
    no_room = 2,            // in an arena, an output or a bit stream
    payloads_left_out = 5,  // they did not fit; the container is complete without them
    no_such_payload = 6,
    protection_mismatch = 7,
    unsupported = 8,  // emdf_version, an oversized extension, or inconsistent input
    unknown_key = 9,
    read_error = 10,  // the data ends early, or a field is longer than any value needs
    unprotected = 11,
    inconsistent = 12,  // key, protection length or storage; a size beyond 32 bits
};

constexpr bool failed(PymResult result)
{
    return result != PymResult::ok;
}

}  // namespace omc
