// Writes a set as a container body, up to and including the end of its payload list.
#pragma once

#include <cstdint>

#include "decoder/metadata/container/bit_sink.h"
#include "decoder/metadata/container/md_set.h"
#include "decoder/metadata/framework/instance.h"

namespace omc {

enum class PayloadOrder : uint32_t {
    // For a container in a frame. The most important payloads go first; those that do not fit are
    // dropped or wait in the instance, and waiting ones fill what room is left.
    priority = 0,
    // For the output form. All payloads, as the set has them.
    list = 1,
};

struct BitBudget {
    uint64_t capacity = 0;  // bits for the whole container; 0 for no limit
    uint32_t primary_length = 0;
    uint32_t secondary_length = 0;
};

// `bits_used` receives the size of the whole container, with the protection that the caller still
// has to append; only a writer with a user word, in list order, may do without it. Without a stream
// nothing is written and nothing changes. Only the priority order needs the handle.
PymResult zep_omc_int_pym_write_bitstream(const pym_handle* handle, const pym_md_set& set,
                                          PayloadOrder order, const BitBudget& budget,
                                          uint64_t* bits_used, pym_brw* stream,
                                          const pym_writer& writer = {});

}  // namespace omc
