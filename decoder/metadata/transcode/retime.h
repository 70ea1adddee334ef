// Moves payloads from the frames of a transcoder's input onto one frame of its output.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/metadata/container/arena.h"
#include "decoder/metadata/framework/instance.h"
#include "decoder/metadata/transcode/rational_time.h"

namespace omc {

struct FrameTiming {
    uint64_t rate = 0;    // samples per unit of time
    uint64_t length = 0;  // samples
};

struct pym_transcode_desc {
    // A bit for each kind of processing that is applied; proc_allowed is held against it.
    uint32_t processing = 0;
    FrameTiming output;
    std::span<const FrameTiming> input_frames;  // consecutive, and all of one rate
    pym_time output_start;
    pym_time input_start;
};

struct InputSet {
    uint32_t frame_index = 0;
    const pym_md_set* set = nullptr;
};

// Each input set that keeps a payload gives one output set. Their pointers lie at the start of the
// memory.
PymResult zep_omc_int_pym_get_transcoded_md(const pym_handle& writer,
                                            const pym_transcode_desc& description,
                                            std::span<const InputSet> inputs,
                                            std::span<pym_md_set*>& outputs, pym_md_mem& memory);

}  // namespace omc
