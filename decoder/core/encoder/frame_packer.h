// Lays out an AC-3 frame and writes it. The spare bits become skip fields, so that each block ends
// near a sixth of the frame.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/core/encoder/frame_syntax.h"

namespace omc {

// In bits.
struct FrameContents {
    int frame = 0;
    int header = 0;
    PerBlock<int> side_information{};
    PerBlock<int> mantissas{};
    int aux = 0;
};

struct SkipAllocation {
    PerBlock<int> skip_bits{};  // skipl and the bytes; 0 for a block without a skip field
    int waste = 0;              // what is left after the last block
    int margin = 0;             // to the tightest of the three limits; negative with an error
};

// kOk, kErrFrameFull, or one of the two errors of the 5/8 rule. It sets skiple and skipl in
// `blocks` unless that is null.
int zep_omc_int_bct_calcskipalloc(const FrameContents& contents, SkipAllocation& allocation,
                                  PerBlock<fed_blk>* blocks);

// Writes the frame with its CRCs to the start of `out`. `frame_words` is 0 after an error.
int zep_omc_int_paczefrm(const bsi_info& bsi, const PerBlock<BlockBits>& mantissas,
                         const axdd_state& aux, PerBlock<fed_blk>& blocks, uint16_t& skip_state,
                         std::span<uint16_t> out, int& frame_words);

// The same for a frame that has a valid header and size but fails crc1, so that a receiver conceals
// it and keeps its sync.
int pack_error_frame(const bsi_info& bsi, std::span<uint16_t> out, int& frame_words);

}  // namespace omc
