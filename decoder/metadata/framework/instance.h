// An instance of the metadata framework: its keys, its digest history and its waiting payloads.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/metadata/container/result.h"
#include "decoder/metadata/framework/circular_buffer.h"
#include "decoder/metadata/framework/entry_list.h"
#include "decoder/metadata/hash/keys.h"

namespace omc {

enum class PymMode : uint32_t {
    parse = 0,
    write = 1,
    reserved = 2,  // can be sized and opened, but no operation takes it
};

// The caller places both blocks, 8-aligned. What the instance block has beyond its queried size
// becomes the payload buffer.
struct pym_handle {
    uint64_t instance_size = 0;
    uint64_t work_size = 0;
    void* instance_block = nullptr;
    void* work_block = nullptr;
};

// All there is of an instance of the reserved mode.
struct InstanceHead {
    PymMode mode = PymMode::parse;
    uint32_t parameter = 0;
    pym_key_table keys;
};

struct pym_instance : InstanceHead {
    // For secondary protection, the latest primary digests of each key in the table; or null.
    pym_cb* histories = nullptr;
    pym_list payload_buffer;
};

// Fills the two sizes of the handle. `history_depth` is in digests per key, 0 for no secondary
// protection. Only the reserved mode needs the parameter.
PymResult zep_omc_int_pym_query_mem(PymMode mode, uint32_t history_depth, const uint32_t* parameter,
                                    uint32_t key_count, pym_handle& handle);

// The keys must outlive the instance.
PymResult zep_omc_int_pym_init(const pym_handle& handle, PymMode mode, uint32_t history_depth,
                               const uint32_t* parameter, pym_key_table keys);

inline PymResult zep_omc_int_pym_close(const pym_handle&)
{
    return PymResult::ok;
}

// Null unless the handle holds a parse or a write instance.
pym_instance* instance_of(const pym_handle& handle);
// Null unless the handle holds an instance of that mode.
pym_instance* instance_of(const pym_handle& handle, PymMode mode);

// The work block holds nothing between calls, so each operation gives it the type it needs.
template <class T>
std::span<T> work_area(const pym_handle& handle)
{
    return {static_cast<T*>(handle.work_block), handle.work_size / sizeof(T)};
}

}  // namespace omc
