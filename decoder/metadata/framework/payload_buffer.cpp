/*
 * Serialises payloads into the free area of a list, dropping the oldest to make room.
 */
#include "decoder/metadata/framework/payload_buffer.h"

#include "decoder/metadata/container/writer.h"

namespace omc {

void zep_omc_int_pym_pb_insert(pym_list& buffer, const pym_payload& payload)
{
    const uint64_t bit_count = zep_omc_int_pym_get_payload_size(payload);
    ListEntry* draft = zep_omc_int_pym_ll_get_capacity(buffer);
    while (!draft || draft->capacity * 8 < bit_count) {
        if (zep_omc_int_pym_ll_empty(buffer)) return;
        zep_omc_int_pym_ll_remove_tail(buffer);
        // The removal may have changed the free area, so the draft is fetched anew.
        draft = zep_omc_int_pym_ll_get_capacity(buffer);
    }
    pym_brw stream = open_bit_stream({draft->data, draft->capacity});
    BitSink out(&stream);
    zep_omc_int_pym_write_payload(payload, out);
    // The insertion trims by this count, so it must be set first.
    draft->bit_count = bit_count;
    zep_omc_int_pym_ll_insert(buffer, *draft);
}

}  // namespace omc
