// Sizes an instance and builds it in the caller's blocks, both by one walk over its modules.
#pragma once

#include "decoder/api/state/instance.h"

namespace omc {

// What every block and buffer of the caller's has to be.
inline bool is_aligned(const void* memory)
{
    return reinterpret_cast<uintptr_t>(memory) % zep::kBufferAlignment == 0;
}

// These return the results of the size query and of open.
int32_t zepi_omc_query_mem_core(const InstanceShape& shape, omc_mem_sizes& sizes);
int32_t zepi_omc_open_core(const InstanceShape& shape, void* static_memory, void* dynamic_memory);

}  // namespace omc
