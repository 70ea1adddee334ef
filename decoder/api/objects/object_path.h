// Drives the object decoder: its bed, its output memory, its gains and its payloads.
#pragma once

#include <cstdint>

#include "decoder/api/output/channels.h"
#include "decoder/core/backend/back_end.h"
#include "decoder/objects/object_decoder.h"
#include "zepdec/decoder/output.h"

namespace omc {

struct ObjectPath {
    jocd_ctx decoder;
    bool renders = false;
    // Eight channels of a whole slice, into which the back ends decode. It changes places with the
    // object decoder's history.
    float* bed_area = nullptr;
    jocd_block_gain last_gain;  // of a decoded block; concealed ones keep it
    uint32_t previous_chanmap = 0;

    void set_force_downmix(bool on) { decoder.bypass = on; }
    uint32_t output_channels() const
    {
        return renders ? kObjectRenderChannels : kMaxObjectChannels;
    }
};

// Both clear the caller's output block and give it to the object decoder for this slice.
void attach_pcm_output(ObjectPath& path, float* block, bool is_planar);
void attach_qmf_output(ObjectPath& path, void* block);

struct ObjectFrame {
    const omc_chan_desc& bed;  // within full scale
    const bsi_info& bsi;
    const bsi_info* dependent;   // if the bed has its channels
    const bed_ctx& gain_source;  // has worked out the DRC gains without applying them
    bool has_failed;             // the frame or its metadata
    const pym_md_set* metadata;  // may be null
};

// Reads `blocks` and `chanmap` of the record and writes its object results. Returns whether a JOC
// payload was used.
bool zep_omc_int_joc_dec_process(ObjectPath& path, const ObjectFrame& frame, omc_out_params& out);

}  // namespace omc
