// A fixed set of items, each free while nobody holds a reference to it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace omc {

enum class PoolResult { ok = 0, empty_entry = 1, foreign_item = 2 };

template <class Item>
struct PoolEntry {
    Item* item = nullptr;
    uint32_t references = 0;
};

template <class Item>
struct omc_mem_pool {
    // The pool only refers to the entries, so their storage must outlive it.
    std::span<PoolEntry<Item>> entries;

    // Compares addresses, not contents. Null finds an entry without an item, which is how
    // zep_omc_int_mem_init checks for one.
    PoolEntry<Item>* entry_of(const Item* item) const
    {
        const auto found = std::ranges::find(entries, item, &PoolEntry<Item>::item);
        return found != entries.end() ? &*found : nullptr;
    }

    PoolEntry<Item>* free_entry() const
    {
        const auto found = std::ranges::find(entries, 0u, &PoolEntry<Item>::references);
        return found != entries.end() ? &*found : nullptr;
    }
};

// The caller fills in the items beforehand; only the counts are reset here. An entry without an
// item is reported, but the pool takes the entries even so.
template <class Item>
PoolResult zep_omc_int_mem_init(omc_mem_pool<Item>& pool, std::span<PoolEntry<Item>> entries)
{
    pool.entries = entries;
    for (PoolEntry<Item>& entry : entries) entry.references = 0;
    return pool.entry_of(nullptr) != nullptr ? PoolResult::empty_entry : PoolResult::ok;
}

// The first free item with one reference, or null.
template <class Item>
Item* zep_omc_int_mem_alloc(omc_mem_pool<Item>& pool)
{
    PoolEntry<Item>* entry = pool.free_entry();
    if (entry == nullptr) return nullptr;
    // The item itself is not reset: it comes back as its last holder left it.
    entry->references = 1;
    return entry->item;
}

template <class Item>
PoolResult zep_omc_int_mem_retain(omc_mem_pool<Item>& pool, const Item* item)
{
    PoolEntry<Item>* entry = pool.entry_of(item);
    if (entry == nullptr) return PoolResult::foreign_item;
    ++entry->references;
    return PoolResult::ok;
}

template <class Item>
PoolResult zep_omc_int_mem_release(omc_mem_pool<Item>& pool, const Item* item)
{
    PoolEntry<Item>* entry = pool.entry_of(item);
    if (entry == nullptr) return PoolResult::foreign_item;
    // A count of zero stays there, since wrapping round to the largest uint32_t would make a free
    // item look held.
    if (entry->references > 0) --entry->references;
    return PoolResult::ok;
}

}  // namespace omc
