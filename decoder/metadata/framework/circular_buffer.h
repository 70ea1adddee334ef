// A ring of equal slots that is read backwards from the last write: the history of digests.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/metadata/container/result.h"

namespace omc {

struct pym_cb {
    uint8_t* base = nullptr;
    uint64_t element_size = 0;
    uint64_t element_count = 0;
    uint64_t write_index = 0;
    uint64_t read_index = 0;
    uint64_t fill = 0;  // slots that have been written
};

PymResult zep_omc_int_pym_cb_init(pym_cb& ring, uint8_t* area, uint64_t element_count,
                                  uint64_t element_size);
void zep_omc_int_pym_cb_clear(pym_cb& ring);

// The slot to write next. Reading starts again from it.
std::span<uint8_t> zep_omc_int_pym_cb_get_wr_ptr(pym_cb& ring);
// Newest first.
std::span<const uint8_t> zep_omc_int_pym_cb_get_rd_ptr(pym_cb& ring);

}  // namespace omc
