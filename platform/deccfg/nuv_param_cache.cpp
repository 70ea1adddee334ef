/*
 * Stores the parameter lists in a vector sorted by code. Lookup and insertion share one binary
 * search, so set() has to keep the order that get() relies on.
 */
#include "deccfg/nuv_param_cache.h"

#include <algorithm>
#include <utility>

namespace korva {
namespace {

// Compares an entry with a bare code, so that a search needs no dummy entry.
bool comesBefore(const NuvParamCache::Entry& entry, int code)
{
    return entry.code < code;
}

}  // namespace

NuvParamCache::Values::Values(const int* values, int count)
{
    // A null pointer or a count below 1 leaves the list empty.
    if (values != nullptr && count > 0) mData.assign(values, values + count);
}

int NuvParamCache::Values::get(int* out, int capacity) const
{
    // A negative capacity copies nothing; with five values held, a capacity of 3 copies the first
    // three.
    const int copied = std::clamp(capacity, 0, count());
    std::copy_n(mData.begin(), copied, out);
    return copied;
}

const NuvParamCache::Cache* NuvParamCache::get(int code) const
{
    const auto entry = std::lower_bound(mEntries.begin(), mEntries.end(), code, comesBefore);
    // lower_bound may stop at a larger code, hence the second comparison.
    return entry != mEntries.end() && entry->code == code ? &entry->cache : nullptr;
}

void NuvParamCache::set(int code, const int* values, int count)
{
    Cache copy{Values(values, count)};  // first, since `values` may be the list that it replaces
    const auto entry = std::lower_bound(mEntries.begin(), mEntries.end(), code, comesBefore);
    if (entry != mEntries.end() && entry->code == code) {
        entry->cache = std::move(copy);
    } else {
        // The search ended at the first larger code, so inserting there keeps the order and leaves
        // each code unique.
        mEntries.insert(entry, {code, std::move(copy)});
    }
}

}  // namespace korva
