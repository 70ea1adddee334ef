// The front end: turns checked frames into the side information and the transform coefficients of
// their audio blocks, which the back ends, the re-encoder and the metadata extractor then read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoder/core/frame/aux_data.h"
#include "decoder/core/frame/frame_info.h"
#include "decoder/core/frame/instance_name.h"
#include "decoder/core/frontend/records/frame_state.h"

namespace omc {

enum FrameState : int { kFrameGood, kFramePartlyDamaged, kFrameLost };

// Open points it into itself, so it must not move or be copied afterwards.
struct fed_ctx {
    InstanceName name{};

    // The outcome of the last run.
    const bsi_info* bsi = nullptr;  // inside that frame's fmi_frame
    FrameState frame_state = kFrameGood;
    int decode_result = 0;  // of the last frame that had blocks to decode
    int start_block = 0;    // the record of the frame's first block
    int decoded_blocks = 0;
    int missing_blocks = 0;  // they follow the decoded ones and are to be concealed
    audfrm_rec audfrm;
    axdd_state aux;
    decorr_link link;

    // Frames of one, two or three blocks fill the six records in turn.
    PerBlock<fed_blk> blocks{};
    PerBlock<BlockBuffers> chbufs{};  // by block record and coded channel
    int block_position = 0;           // the record for the next frame's first block
    int last_block_count = 0;         // which a lost frame is taken to have

    fed_frmstate frmstate;
    void* dynamic_memory = nullptr;
    PerBlock<PerCodedChannel<BinArray<int16_t>>> exponents{};
    PerBlock<PerCodedChannel<BinArray<float>>> mantissas{};
};

// The size of the dynamic memory, which must be aligned to 32 bytes. It holds nothing between runs,
// so all modules of a decoder may share it.
inline constexpr size_t kFedDynamicBytes = sizeof(fed_scratch);

void zep_omc_int_FED_open(fed_ctx& fed, const char* name, void* dynamic_memory);

// Wires the block records to their buffers. Open and run do so themselves; the metadata-only pass
// needs it first.
void zep_omc_int_FED_initbufptrs(fed_ctx& fed);

// Decodes a frame that has been through its check; one that failed it, or has none, counts as lost.
// Failures show in the outcome fields. The frame must stay in place while `fed` is being read.
void zep_omc_int_FED_run(fed_ctx& fed, const fmi_frame& frame);

// The metadata-only pass: unpacks the side information of the frame's first `block_count` blocks
// into the records from 0 on and marks the end of the audio, but decodes no mantissa. It leaves the
// outcome fields other than `audfrm` alone, and returns kOk or an error.
int zep_omc_int_fed_pymquickaccess(int block_count, const fmi_frame& frame, fed_ctx& fed);

// There is no debug output to open or close.
inline void zep_omc_int_FED_opendebug() {}
inline void zep_omc_int_FED_closedebug() {}

}  // namespace omc
