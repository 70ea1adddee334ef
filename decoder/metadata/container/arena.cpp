/*
 * Carves metadata sets out of one block of caller memory by moving a pointer forward; nothing is
 * released singly. An arena is opened first, then a set is made, its payload slots are reserved,
 * and payloads are cloned into them.
 */
#include "decoder/metadata/container/arena.h"

#include <algorithm>

namespace omc {

void zep_omc_int_pym_mem_init(pym_arena& arena, void* start, uint64_t size)
{
    const uint64_t lead = std::min<uint64_t>(alignment_lead(start), size);
    // The total includes the lead, so bytes skipped for alignment count as used.
    arena = {static_cast<uint8_t*>(start) + lead, size - lead, size};
}

void* zep_omc_int_pym_malloc(pym_arena& arena, uint64_t size, uint64_t extra)
{
    // Rounding the room down first ensures that the rounded-up request still fits. With an
    // alignment of 8 and 20 bytes left, 16 are usable, and a request for 18 fails rather than
    // taking 24. Comparing in two steps avoids a sum that could wrap.
    const uint64_t usable = arena.remaining - arena.remaining % zep::kRecordAlignment;
    if (size > usable || extra > usable - size) return nullptr;
    const uint64_t taken = zep::round_up(size + extra, zep::kRecordAlignment);
    uint8_t* block = arena.next;
    arena.next += taken;
    arena.remaining -= taken;
    return block;
}

uint64_t zep_omc_int_pym_mem_size(const pym_arena& arena)
{
    return arena.total - arena.remaining;
}

PymResult open_arena(const pym_md_mem& memory, pym_arena& arena)
{
    if (!memory.start || alignment_lead(memory.start) != 0) return PymResult::bad_argument;
    zep_omc_int_pym_mem_init(arena, memory.start, memory.size);
    return PymResult::ok;
}

pym_md_set* new_set(pym_arena& arena, const ContainerConfig& config)
{
    auto* set = arena_take<pym_md_set>(arena);
    if (!set) return nullptr;
    set->config = config;
    set->protection = arena_take<ProtectionField>(arena);
    return set->protection ? set : nullptr;
}

bool reserve_payload_slots(pym_arena& arena, const pym_md_mem& memory, uint64_t count,
                           pym_md_set& set)
{
    set.payloads = arena_take<pym_payload*>(arena, count, memory.spare_payloads);
    return set.payloads != nullptr;
}

pym_payload* append_clone(pym_arena& arena, const pym_md_mem& memory, const pym_payload& source,
                          pym_md_set& set)
{
    auto* copy = arena_take<pym_payload>(arena);
    void* bytes = zep_omc_int_pym_malloc(arena, source.size, memory.spare_bytes);
    // Whatever was taken before a failure stays taken, but the set is unchanged.
    if (!copy || !bytes) return nullptr;
    *copy = clone_payload(source, static_cast<uint8_t*>(bytes));
    // The slot must already have been reserved.
    set.payloads[set.payload_count++] = copy;
    return copy;
}

}  // namespace omc
