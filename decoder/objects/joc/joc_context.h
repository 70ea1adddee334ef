// The JOC decoder's instance, shared by the files that implement joc_decoder.h.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/objects/joc/converter.h"
#include "decoder/objects/joc/joc_decoder.h"
#include "decoder/objects/joc/parser.h"
#include "decoder/objects/joc/processor.h"
#include "decoder/objects/joc/sequence.h"

namespace omc {

struct jocdec_ctx {
    qmf_converter_cfg setup;  // slots per call, the bed's channel order and the kinds of output
    uint32_t slots_per_frame = 0;
    joc_parser* parser = nullptr;
    joc_processor* processor = nullptr;
    qmf_converter* converter = nullptr;

    // In scratch: the analysed bed of the frame, and, when there is no QMF output to hold them, the
    // LFE and the objects of one call.
    std::array<QmfChannel, kMaxDownmixChannels> stored_positions{};
    QmfChannel stored_lfe = nullptr;
    std::array<QmfChannel, kMaxObjectChannels> own_objects{};

    uint32_t slot_position = 0;  // the first slot of the next call
    joc_frame_info info;
    jocdec_seq_state sequence;
    ObjectFlags present{};           // in the last good frame
    ObjectFlags previous_present{};  // as they were before this frame

    bool invalid_input = false;
    bool no_data = false;
    uint32_t concealment_limit = kDefaultConcealmentLimit;

    bool has_qmf_output() const { return setup.lfe_to_qmf; }
};

}  // namespace omc
