#include "decoder/metadata/framework/entry_list.h"

#include <cstring>
#include <new>

#include "common/carver.h"
#include "decoder/metadata/container/arena.h"

namespace omc {
namespace {

struct Gap {
    uint8_t* start;
    uint8_t* end;

    uint64_t size() const { return static_cast<uint64_t>(end - start); }
};

uint8_t* start_of(ListEntry* entry)
{
    return reinterpret_cast<uint8_t*>(entry);
}

uint8_t* end_of(const ListEntry* entry)
{
    return entry->data + zep::round_up(entry->capacity, zep::kRecordAlignment);
}

uint8_t* region_end(const pym_list& list)
{
    return list.region + list.region_size;
}

// Between the entries of a list that has wrapped there is one gap; else there is one at each end.
bool has_two_gaps(const pym_list& list)
{
    return list.newest && list.newest <= list.oldest;
}

Gap gap_below(const pym_list& list)
{
    return {list.region, start_of(list.newest)};
}

Gap gap_above(const pym_list& list)
{
    return {end_of(list.oldest), region_end(list)};
}

Gap free_area(const pym_list& list)
{
    if (!list.newest) return {list.region, region_end(list)};
    if (!has_two_gaps(list)) return {end_of(list.oldest), start_of(list.newest)};
    // The upper gap is credited with the oldest entry's data, which is the next to go.
    const Gap credited_above{list.oldest->data, region_end(list)};
    return gap_below(list).size() > credited_above.size() ? gap_below(list) : gap_above(list);
}

// An entry goes into the lesser gap when it fits there, which keeps the better one whole.
uint8_t* top_boundary(const pym_list& list, uint64_t footprint)
{
    const Gap drafted = free_area(list);
    if (!has_two_gaps(list)) return drafted.end;
    const Gap other = drafted.start == list.region ? gap_above(list) : gap_below(list);
    return other.size() >= footprint ? other.end : drafted.end;
}

}  // namespace

void zep_omc_int_pym_ll_init(pym_list& list, void* region, uint64_t size)
{
    pym_arena aligned;
    zep_omc_int_pym_mem_init(aligned, region, region ? size : 0);
    list = {.region = aligned.next,
            .region_size = aligned.remaining - aligned.remaining % zep::kRecordAlignment};
}

void zep_omc_int_pym_ll_remove_head(pym_list& list)
{
    if (!list.newest) return;
    list.newest = list.newest->older;
    (list.newest ? list.newest->newer : list.oldest) = nullptr;
}

void zep_omc_int_pym_ll_remove_tail(pym_list& list)
{
    if (!list.oldest) return;
    list.oldest = list.oldest->newer;
    (list.oldest ? list.oldest->older : list.newest) = nullptr;
}

ListEntry* zep_omc_int_pym_ll_get_capacity(pym_list& list)
{
    const Gap area = free_area(list);
    if (area.size() <= sizeof(ListEntry)) return nullptr;
    return new (area.start) ListEntry{.capacity = area.size() - sizeof(ListEntry),
                                      .data = area.start + sizeof(ListEntry)};
}

void zep_omc_int_pym_ll_insert(pym_list& list, const ListEntry& draft)
{
    const uint64_t bit_count = draft.bit_count;
    const uint64_t bytes = (bit_count + 7) / 8;
    const uint64_t footprint = sizeof(ListEntry) + zep::round_up(bytes, zep::kRecordAlignment);
    uint8_t* place = top_boundary(list, footprint) - footprint;
    uint8_t* data = place + sizeof(ListEntry);
    std::memmove(data, draft.data, bytes);

    auto* entry = new (place)
        ListEntry{.older = list.newest, .capacity = bytes, .data = data, .bit_count = bit_count};
    (list.newest ? list.newest->newer : list.oldest) = entry;
    list.newest = entry;
}

}  // namespace omc
