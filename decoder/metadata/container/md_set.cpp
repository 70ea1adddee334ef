#include "decoder/metadata/container/md_set.h"

#include <algorithm>

namespace omc {

const pym_payload* find_payload(const pym_md_set& set, uint64_t id)
{
    for (const pym_payload* payload : set.entries()) {
        if (payload->id == id) return payload;
    }
    return nullptr;
}

bool zep_omc_int_pymd_md_detected(const pym_md_set& set, uint64_t id)
{
    return find_payload(set, id) != nullptr;
}

uint32_t zep_omc_int_pymd_remove_md_from_pym_frame_by_id(pym_md_set& set, uint64_t id)
{
    return remove_payloads_if(set, [id](const pym_payload& payload) { return payload.id == id; });
}

pym_payload clone_payload(const pym_payload& source, uint8_t* storage)
{
    pym_payload copy = source;
    copy.bytes = storage;
    std::copy_n(source.bytes, source.size, storage);
    return copy;
}

}  // namespace omc
