// The entry of the object path. Frame by frame it turns a decoded channel bed and its JOC and OAMD
// payloads into objects or rendered speaker channels, and falls back to the bed itself without a
// gap when there are none.
//
// Query, open, attach the output, then call zep_omc_int_jocd_process_one_frame for every frame in
// stream order. To close, pass jocd_state::joc to zep_omc_int_jocdec_close.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/carver.h"
#include "decoder/metadata/container/md_set.h"
#include "decoder/objects/joc/dimensions.h"
#include "decoder/objects/joc/joc_decoder.h"
#include "decoder/objects/render/base/speaker_config.h"

namespace omc {

// Values of jocd_ctx::object_mode.
inline constexpr uint32_t kObjectModePcm = 1;
inline constexpr uint32_t kObjectModeQmf = 2;

// 5.1.2, the one layout that objects are rendered to, and only in the QMF domain.
inline constexpr uint32_t kObjectRenderMask = kOutput512;
inline constexpr uint32_t kObjectRenderChannels = 8;

// Results of query, open and reset.
inline constexpr uint32_t kJocdOk = 0;
inline constexpr uint32_t kJocdTooFewObjects = 1;
inline constexpr uint32_t kJocdQueryRefused = 2;
inline constexpr uint32_t kJocdFailed = 3;

// The caller's verdict on a frame, and the decoder's.
enum class ObjectStatus : uint32_t {
    ok = 0,
    no_payload = 5,
    failed = 6,      // only as a result
    unsuitable = 7,  // a damaged or short frame, or a bed that cannot carry objects
};

enum class ObjectOutput : uint32_t { objects, channel_bed, rendered };

// Results of zep_omc_int_oamdi_parser.
inline constexpr int32_t kOamdAccepted = 0;
inline constexpr int32_t kOamdUnreadable = 1;
inline constexpr int32_t kOamdWrongObjectCount = 2;

// The gain factor * 2^exponent.
struct jocd_block_gain {
    uint32_t word = 0;  // the caller's own
    int16_t exponent = 1;
    float factor = 0.5f;

    float value() const { return std::ldexp(factor, exponent); }
};

// Block b of the output starts with gain b of a row and ends with gain b + 1.
using BlockGainRow = std::array<jocd_block_gain, 12>;

// What the last frame put out.
enum class OutputState : uint32_t { undecided, objects, channel_bed };

struct jocd_state {
    // ---- Kept by the caller ----
    BlockGainRow pcm_gains;
    BlockGainRow qmf_gains;
    bool first_frame = true;
    uint32_t previous_channel_count = 0;  // channel_count of the frame before
    // QMF mode: 16 channels, or 8 when rendering, of 24 slots. See lay_out_qmf_output.
    tqs_cplx*** qmf_output = nullptr;
    // PCM mode: 16 channels of floats in one block. Attach its start as data[0] and set the stride:
    // 1 for planar, 16 for interleaved.
    tqs_buffer pcm_output{};
    // Has room for 8 channel pointers; a copy of it is the bed of each frame.
    tqs_buffer bed{};

    // ---- Results of the last frame ----
    uint32_t channel_count = 0;
    bool switched = false;  // between objects and bed

    // ---- The decoder's own ----
    uint32_t error_blocks = 0;  // of consecutive failed or unsuitable frames
    OutputState output_state = OutputState::undecided;
    ObjectStatus previous_status = ObjectStatus::ok;
    uint32_t max_objects = 0;
    jocdec_ctx* joc = nullptr;
};

struct jocd_ctx {
    uint32_t object_mode = 0;  // set before open
    bool bypass = false;       // the caller's own: report every frame as one without payload
    jocd_state* state = nullptr;
    // The last 1536 samples of the bed, 8 planar channels. After a frame of six blocks the caller
    // swaps this with the buffer that held the frame's bed.
    float* bed_history = nullptr;
    jocd_render* render = nullptr;
};

// Rendering is asked for when both `render` and `mask` are non-zero. All sizes allow for blocks of
// any alignment. Scratch keeps nothing from one frame to the next.
uint32_t zep_omc_int_jocd_query_mem(uint32_t mode, uint32_t render, uint32_t mask,
                                    size_t& static_size, size_t& pcm_out_size, size_t& qmf_out_size,
                                    size_t& scratch_size);

// `cursor` is the static memory, and moves behind what was used of it.
uint32_t zep_omc_int_jocd_open(jocd_ctx& ctx, uint32_t render, uint32_t mask, void*& cursor,
                               void* scratch);

// Forgets the stream's sequence and errors; gains and histories stay.
uint32_t zep_omc_int_jocd_reset(jocd_ctx& ctx);

// The channels of jocd_state::qmf_output within a block of the queried size: the channel pointers,
// then for each channel its slot pointers and its slots. The samples are left as they are.
tqs_cplx*** lay_out_qmf_output(zep::Carver& memory, uint32_t channel_count);

// One frame of `block_count` blocks. Either payload may be null.
//     bed           6 or 8 channels of floats; the first `bed_channels` carry the objects
//     pcm_out       PCM mode: its data type is read, the rest is set to the converted output; it
//                   needs room for 16 channel pointers. Null will do in QMF mode.
//     oamd_result   written only when an OAMD payload was looked at
// Returns `status`, or `failed` when the payload could not be decoded, or `unsuitable` for a frame
// of fewer than six blocks.
ObjectStatus zep_omc_int_jocd_process_one_frame(jocd_ctx& ctx, const pym_payload* joc,
                                                const pym_payload* oamd, tqs_buffer& bed,
                                                tqs_buffer* pcm_out, ObjectOutput& out_kind,
                                                uint32_t block_count, ObjectStatus status,
                                                uint32_t bed_channels, int32_t& oamd_result);

}  // namespace omc
