// The bump allocator from which metadata sets are carved, inside memory that the caller owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/carver.h"
#include "decoder/metadata/container/md_set.h"
#include "decoder/metadata/container/result.h"

namespace omc {

// Bytes from `address` to the next place where a record may start.
inline size_t alignment_lead(const void* address)
{
    return zep::alignment_lead(address, zep::kRecordAlignment);
}

struct pym_arena {
    uint8_t* next = nullptr;
    uint64_t remaining = 0;
    uint64_t total = 0;
};

void zep_omc_int_pym_mem_init(pym_arena& arena, void* start, uint64_t size);
// Null, and the arena unchanged, when `size + extra` bytes are not to be had.
void* zep_omc_int_pym_malloc(pym_arena& arena, uint64_t size, uint64_t extra);
// Bytes used.
uint64_t zep_omc_int_pym_mem_size(const pym_arena& arena);

// `count + spare` value-initialised records, or null.
template <class T>
T* arena_take(pym_arena& arena, uint64_t count = 1, uint64_t spare = 0)
{
    static_assert(alignof(T) <= zep::kRecordAlignment);
    if (count > arena.remaining || spare > arena.remaining) return nullptr;
    constexpr uint64_t kItemBytes = sizeof(T);  // NOLINT(bugprone-sizeof-expression): also pointers
    auto* items =
        static_cast<T*>(zep_omc_int_pym_malloc(arena, count * kItemBytes, spare * kItemBytes));
    if (items) std::uninitialized_value_construct_n(items, count + spare);
    return items;
}

// The memory that receives the result of an operation, and the room to leave in it for additions.
struct pym_md_mem {
    uint64_t size = 0;
    uint64_t spare_sets = 0;
    uint64_t spare_payloads = 0;  // in each set
    uint64_t spare_bytes = 0;     // behind each payload's bytes
    void* start = nullptr;        // 8-aligned: callers find the result here
    uint64_t used = 0;            // out
};

PymResult open_arena(const pym_md_mem& memory, pym_arena& arena);

// A set without payloads, with a zeroed protection field. Null when out of room.
pym_md_set* new_set(pym_arena& arena, const ContainerConfig& config = {});

// Gives the set room for `count` payloads and the spare ones.
bool reserve_payload_slots(pym_arena& arena, const pym_md_mem& memory, uint64_t count,
                           pym_md_set& set);

// Copies a payload into the arena and into the set's next slot. Null when out of room.
pym_payload* append_clone(pym_arena& arena, const pym_md_mem& memory, const pym_payload& source,
                          pym_md_set& set);

}  // namespace omc
