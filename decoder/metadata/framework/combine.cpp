#include "decoder/metadata/framework/combine.h"

#include <algorithm>

namespace omc {
namespace {

using Sets = std::span<const pym_md_set* const>;

// Narrows `key_ids` to the distinct ids of the sets.
PymResult list_key_ids(Sets sets, std::span<uint32_t>& key_ids)
{
    auto end = key_ids.begin();
    for (const pym_md_set* set : sets) {
        if (!set) return PymResult::bad_argument;
        if (std::find(key_ids.begin(), end, set->config.key_id) != end) continue;
        if (end == key_ids.end()) return PymResult::no_room;
        *end++ = set->config.key_id;
    }
    key_ids = {key_ids.begin(), end};
    return PymResult::ok;
}

PymResult merge_key(Sets sets, uint32_t key_id, pym_arena& arena, const pym_md_mem& memory,
                    pym_md_set*& merged)
{
    uint64_t count = 0;
    for (const pym_md_set* set : sets) {
        if (set->config.key_id == key_id) count += set->payload_count;
    }
    merged = new_set(arena, {.key_id = key_id});
    if (!merged || !reserve_payload_slots(arena, memory, count, *merged)) return PymResult::no_room;

    for (const pym_md_set* set : sets) {
        if (set->config.key_id != key_id) continue;
        if (set->config.emdf_version != 0) return PymResult::unsupported;
        for (const pym_payload* payload : set->entries()) {
            if (!append_clone(arena, memory, *payload, *merged)) return PymResult::no_room;
        }
    }
    return PymResult::ok;
}

}  // namespace

PymResult zep_omc_int_pym_combine_md_sets(const pym_handle& writer, Sets sets,
                                          std::span<pym_md_set*>& merged, pym_md_mem& memory)
{
    if (!instance_of(writer, PymMode::write)) return PymResult::bad_argument;
    std::span<uint32_t> key_ids = work_area<uint32_t>(writer);
    if (const auto result = list_key_ids(sets, key_ids); failed(result)) return result;

    pym_arena arena;
    if (const auto result = open_arena(memory, arena); failed(result)) return result;
    auto** slots = arena_take<pym_md_set*>(arena, key_ids.size(), memory.spare_sets);
    if (!slots) return PymResult::no_room;
    for (size_t i = 0; i < key_ids.size(); ++i) {
        const PymResult result = merge_key(sets, key_ids[i], arena, memory, slots[i]);
        if (failed(result)) return result;
    }
    merged = {slots, key_ids.size()};
    memory.used = zep_omc_int_pym_mem_size(arena);
    return PymResult::ok;
}

}  // namespace omc
