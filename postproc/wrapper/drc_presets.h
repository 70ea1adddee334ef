// The compression curves among which a stream's dynamic-range profile chooses.
#pragma once

#include <array>

#include "zepdec/postproc/types.h"

namespace korva {

// Target; boost segments and points; null band; cut segments and points; time constants.
inline constexpr std::array<nuv_tvox_drc_profile, 6> kDrcPresets{{
    {-31, 1, {{-12, 0}, {0, 0}}, 0, 5, 1, {{15, 0}, {0, 0}}, {100, 3000, 10, 1000}},
    {-31, 1, {{-12, 6}, {0, 0}}, 0, 5, 2, {{15, -5}, {35, -24}}, {100, 3000, 10, 1000}},
    {-31, 1, {{-22, 6}, {0, 0}}, -10, 10, 2, {{20, -5}, {40, -24}}, {100, 3000, 10, 1000}},
    {-31, 1, {{-24, 12}, {0, 0}}, 0, 5, 2, {{15, -5}, {35, -24}}, {100, 10000, 10, 1000}},
    {-31, 1, {{-34, 12}, {0, 0}}, -10, 10, 1, {{40, -15}, {0, 0}}, {100, 3000, 10, 1000}},
    {-31, 1, {{-19, 15}, {0, 0}}, 0, 5, 2, {{15, -5}, {35, -24}}, {100, 1000, 10, 200}},
}};

// Whether a stream's profile, -1 for none, chooses one of them.
constexpr bool isDrcPreset(int index)
{
    return static_cast<unsigned>(index) < kDrcPresets.size();
}

}  // namespace korva
