// The scene of the stock stream "objects".
#pragma once

#include <cstddef>
#include <functional>

#include "tests/support/stream/object_stream.h"

namespace test {

// A bass, thirteen chimes and a shaker circle the listener, over a soft drum in the LFE. Each has a
// frequency region to itself, rising with its index, so the decoder can take them apart again.
// Every third is overhead, and the one after it rises and falls.
ObjectScene demo_scene(size_t length);

// The frames of joined(write_object_stream(demo_scene(length))) one by one, in memory that does not
// grow with the length.
void write_demo_stream(size_t length, const std::function<void(const Frame&)>& take);

}  // namespace test
