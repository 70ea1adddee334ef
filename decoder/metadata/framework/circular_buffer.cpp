#include "decoder/metadata/framework/circular_buffer.h"

#include <algorithm>

#include "common/ring_position.h"

namespace omc {
namespace {

std::span<uint8_t> slot(const pym_cb& ring, uint64_t index)
{
    return {ring.base + index * ring.element_size, ring.element_size};
}

}  // namespace

PymResult zep_omc_int_pym_cb_init(pym_cb& ring, uint8_t* area, uint64_t element_count,
                                  uint64_t element_size)
{
    if (!area || element_count == 0) return PymResult::bad_argument;
    ring = {.base = area, .element_size = element_size, .element_count = element_count};
    zep_omc_int_pym_cb_clear(ring);
    return PymResult::ok;
}

void zep_omc_int_pym_cb_clear(pym_cb& ring)
{
    ring.write_index = ring.read_index = ring.fill = 0;
    std::fill_n(ring.base, ring.element_count * ring.element_size, 0);
}

std::span<uint8_t> zep_omc_int_pym_cb_get_wr_ptr(pym_cb& ring)
{
    ring.read_index = ring.write_index;
    ring.write_index = zep::ring_next(ring.write_index, ring.element_count);
    ring.fill = std::min(ring.fill + 1, ring.element_count);
    return slot(ring, ring.read_index);
}

std::span<const uint8_t> zep_omc_int_pym_cb_get_rd_ptr(pym_cb& ring)
{
    const uint64_t index = ring.read_index;
    ring.read_index = zep::ring_back(index, 1, ring.element_count);
    return slot(ring, index);
}

}  // namespace omc
