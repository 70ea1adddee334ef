// The two shaping curves of the decorrelator. Both are our own design: see docs/tables.md.
#pragma once

#include <array>

namespace omc {

// How much a target correlation is dithered, for targets from -1 to 1.
extern const std::array<float, 256> zep_omc_int_mapped_variance;

// The transient detector's soft decision, rising from 0 to 1 between its two thresholds.
extern const std::array<float, 2048> zep_omc_int_dcrd_exp_table;

}  // namespace omc
