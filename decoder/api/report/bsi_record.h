// Writes out a frame's header for the caller, marking every element that the frame does not carry.
#pragma once

#include "decoder/core/frame/bsi.h"
#include "zepdec/decoder/metadata.h"

namespace omc {

inline constexpr int32_t kNotCarried = -1;

constexpr int32_t carried_if(bool is_carried, int value)
{
    return is_carried ? value : kNotCarried;
}

void fill_bsi_record(const bsi_info& bsi, omc_bsi_mdat& record);

}  // namespace omc
