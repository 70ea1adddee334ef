/*
 * Sums allocator counters and scans the kernel's status text for the resident size.
 */
#include "tools/soak/memory.h"

#include <malloc.h>

#include <fstream>
#include <string>

namespace soak {

MemoryUse memory_use()
{
    const struct mallinfo2 heap = mallinfo2();
    MemoryUse use{.heapBytes = heap.uordblks + heap.hblkhd};
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The value is in kB; stoul skips the padding and stops before the unit.
        if (line.starts_with("VmRSS:")) use.residentBytes = std::stoul(line.substr(6)) * 1024;
    }
    return use;
}

}  // namespace soak
