// A set: consecutive E-AC-3 frames that add up to the six blocks of one AC-3 frame.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/core/frame/aux_data.h"
#include "decoder/core/frame/bsi.h"
#include "decoder/core/frontend/records/audio_block.h"

namespace omc {

// Per channel, a row of zep_omc_int_afm_expstrtab.
using ConverterStrategies = PerFullChannel<int>;

// A frame that the front end has just run on.
struct SourceFrame {
    bool is_erroneous;  // lost, or decoded with an error
    const bsi_info& bsi;
    const ConverterStrategies* convexpstr;  // null when the frame carries none
    const axdd_state& aux;
};

// The front end's six records, which the frames of a set fill in turn. Conversion and encoding
// rewrite them in place.
struct SetBlocks {
    PerBlock<fed_blk>& blocks;
    const PerBlock<BlockBuffers>& buffers;
};

struct mcv_state {
    bool is_active = false;
    bool has_error = false;     // an erroneous frame was counted into the set
    bool has_metadata = false;  // the set's header has been started
    int blocks_gathered = 0;
    int last_frame_blocks = 0;  // which an erroneous frame is taken to have
    bool has_strategies = false;
    ConverterStrategies strategies{};
};

// A frame whose auxiliary data would take the set beyond this loses them.
inline constexpr int kMaxSetAuxBits = 7641;

// In the header of a set: a field that its channel mode does not have.
inline constexpr int kAbsent = -1;

struct ConversionSet {
    mcv_state state;
    bsi_info bsi;    // of the AC-3 frame
    axdd_state aux;  // the auxiliary data of all its frames, joined in `aux_store`
    std::array<uint16_t, (kMaxSetAuxBits + kWordBits - 1) / kWordBits> aux_store{};
};

}  // namespace omc
