// A list of bit strings inside one region, newest to oldest. Entries grow downward from the top of
// the region and wrap round to it when the oldest have left.
#pragma once

#include <cstdint>

namespace omc {

// The data follows this header.
struct ListEntry {
    ListEntry* older = nullptr;
    ListEntry* newer = nullptr;
    uint64_t capacity = 0;  // bytes
    uint8_t* data = nullptr;
    uint64_t bit_count = 0;
};

struct pym_list {
    ListEntry* newest = nullptr;
    ListEntry* oldest = nullptr;
    uint8_t* region = nullptr;
    uint64_t region_size = 0;
};

// A null region gives a list that holds nothing.
void zep_omc_int_pym_ll_init(pym_list& list, void* region, uint64_t size);

inline bool zep_omc_int_pym_ll_empty(const pym_list& list)
{
    return !list.newest;
}

inline ListEntry* zep_omc_int_pym_ll_head(const pym_list& list)
{
    return list.newest;
}

// The head is the newest entry, the tail the oldest.
void zep_omc_int_pym_ll_remove_head(pym_list& list);
void zep_omc_int_pym_ll_remove_tail(pym_list& list);

// A draft entry over a free area, to be filled and inserted. Null when there is no free area.
ListEntry* zep_omc_int_pym_ll_get_capacity(pym_list& list);
// Trims the draft to its bit count, moves it to its place and makes it the newest entry.
void zep_omc_int_pym_ll_insert(pym_list& list, const ListEntry& draft);

}  // namespace omc
