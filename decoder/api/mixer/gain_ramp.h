// The S-curve along which the mixer moves from one set of gains to the next.
#pragma once

#include <array>
#include <cstdint>

namespace omc {

inline constexpr uint32_t kMixRampLength = 245;

// Rises from 0 to 0.99999. Between its nine anchors it is of our own design (docs/tables.md).
extern const std::array<float, kMixRampLength> zep_omc_int_msmixgaininterptab;

}  // namespace omc
