// Encodes a converted set as one AC-3 frame.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decoder/core/encoder/conversion_set.h"

namespace omc {

// Scratch for one frame.
struct bee_work {
    BitAllocation allocation;
    // The exponents and the mantissas of every channel and block, each from the start of a word:
    // the largest frame, and a word to spare for each.
    std::array<uint16_t, 1992> packed;
};

// Claims memory that other modules may have used as other types.
bee_work& zep_omc_int_bee_sysinit(void* memory);

// The result is kOk, kErrPackedDataFull, or an error of the bit allocation or the frame packer.
int zep_omc_int_bee_enczefrm(const bsi_info& bsi, const axdd_state& aux, SetBlocks set,
                             bee_work& work, uint16_t& skip_state, std::span<uint16_t> out,
                             int& frame_words);

}  // namespace omc
