// Describes a type of record well enough for a ring to hold instances of it.
#pragma once

#include <cstddef>
#include <span>

namespace nuv {

// Every operation gets `params` first, and may be null.
struct nuv_tvox_component_descriptor {
    const void* params = nullptr;
    size_t (*size)(const void* params) = nullptr;
    size_t fixed_size = 0;  // counts without a size operation
    size_t alignment = 1;   // at most 32
    void (*init)(const void* params, void* memory) = nullptr;
    void (*copy)(const void* params, const void* source, void* destination) = nullptr;
    // Makes `destination` an empty instance of the same shape as `pattern`.
    void (*clear)(const void* params, const void* pattern, void* destination) = nullptr;

    constexpr size_t instance_size() const { return size ? size(params) : fixed_size; }
};

using ComponentList = std::span<const nuv_tvox_component_descriptor>;

}  // namespace nuv
