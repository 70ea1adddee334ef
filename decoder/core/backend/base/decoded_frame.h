// The blocks that a front end has just decoded, as one output sees them. Each output keeps its DRC
// gains to itself, so any number of them can read the same front end.
#pragma once

#include <span>

#include "decoder/core/frontend/front_end.h"
#include "decoder/core/frontend/tools/denormalise.h"

namespace omc {

struct DecodedFrame {
    explicit DecodedFrame(const fed_ctx& fed)
        : bsi(*fed.bsi),
          audfrm(fed.audfrm),
          blocks(std::span(fed.blocks).subspan(fed.start_block, fed.decoded_blocks)),
          buffers(std::span(fed.chbufs).subspan(fed.start_block, fed.decoded_blocks))
    {
    }

    int block_count() const { return static_cast<int>(blocks.size()); }
    omc_chan_slot slot_of(int channel) const { return zep_omc_int_gbl_chantab[bsi.acmod][channel]; }

    // Writes a channel's transform coefficients, and returns the gain range that they have.
    int denormalise(int block, int channel, float* coefficients) const
    {
        const fed_chblk& coded = blocks[block].channels[channel];
        const fed_chbuf& values = buffers[block][channel];
        const int program = channel < bsi.nprogs ? channel : 0;
        ChannelGain gain{&drc[block][program], coded.gain.gainrng};
        if (applies_drc) {
            zep_omc_int_exmd_denorm(coded.bins, values.exponents, values.mantissas, gain,
                                    coefficients);
        } else {
            zep_omc_int_exmd_denorm_no_applygain(coded.bins, values.exponents, values.mantissas,
                                                 coefficients);
        }
        return gain.gainrng;
    }

    const bsi_info& bsi;
    const audfrm_rec& audfrm;
    // These three count from the frame's first block.
    std::span<const fed_blk> blocks;
    std::span<const BlockBuffers> buffers;
    PerBlock<PerFrameProgram<DrcWord>> drc{};
    bool applies_drc = true;
};

}  // namespace omc
