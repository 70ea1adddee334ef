// Merges metadata sets into one set per key.
#pragma once

#include <span>

#include "decoder/metadata/container/arena.h"
#include "decoder/metadata/framework/instance.h"

namespace omc {

// The merged sets come in the order in which their keys first appear, hold copies of the payloads,
// and have no protection yet. Their pointers lie at the start of the memory.
PymResult zep_omc_int_pym_combine_md_sets(const pym_handle& writer,
                                          std::span<const pym_md_set* const> sets,
                                          std::span<pym_md_set*>& merged, pym_md_mem& memory);

}  // namespace omc
