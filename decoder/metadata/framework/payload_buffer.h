// Serialised payloads that wait for a container with room for them.
#pragma once

#include <cstdint>

#include "decoder/metadata/container/md_set.h"
#include "decoder/metadata/framework/entry_list.h"

namespace omc {

inline void zep_omc_int_pym_pb_init(pym_list& buffer, void* region, uint64_t size)
{
    zep_omc_int_pym_ll_init(buffer, region, size);
}

// Drops the oldest payloads until there is room. One that is larger than the whole buffer thus
// empties it, and is not stored.
void zep_omc_int_pym_pb_insert(pym_list& buffer, const pym_payload& payload);

// Null when the buffer is empty.
inline const ListEntry* zep_omc_int_pym_pb_get_newest(const pym_list& buffer)
{
    return zep_omc_int_pym_ll_head(buffer);
}

// Removes the newest.
inline void zep_omc_int_pym_pb_remove(pym_list& buffer)
{
    zep_omc_int_pym_ll_remove_head(buffer);
}

// Whether the buffer, when empty, has room for a payload of that size.
inline bool payload_buffer_can_hold(const pym_list& buffer, uint64_t bit_count)
{
    return sizeof(ListEntry) + (bit_count + 7) / 8 <= buffer.region_size;
}

}  // namespace omc
