// What the process holds, read from the allocator and the kernel.
#pragma once

#include <cstddef>

namespace soak {

struct MemoryUse {
    size_t heapBytes = 0;  // handed out by malloc and not yet freed
    size_t residentBytes = 0;
};

MemoryUse memory_use();

}  // namespace soak
