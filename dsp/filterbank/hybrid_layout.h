// How the hybrid analysis and synthesis read their flags.
#pragma once

#include <cstdint>
#include <optional>

#include "zepdec/dsp/hybrid.h"

namespace tqs {

// Reduces the flags to one of three layouts, or to nothing for an unknown mode, on which both open
// functions return null.
enum class HybridLayout { ten_bands, sixteen_bands, variant };

constexpr std::optional<HybridLayout> hybrid_layout(uint32_t flags)
{
    switch (flags & TQS_HYBRID_MODE_MASK) {
        case TQS_HYBRID_10_BANDS: return HybridLayout::ten_bands;
        // The variant flag counts only here; with 10 bands it is ignored.
        case TQS_HYBRID_16_BANDS:
            return (flags & TQS_HYBRID_VARIANT) != 0 ? HybridLayout::variant
                                                     : HybridLayout::sixteen_bands;
        default: return std::nullopt;
    }
}

}  // namespace tqs
