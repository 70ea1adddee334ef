// The JOC decoder (ETSI TS 103 420): rebuilds up to 15 objects from a channel bed and the side
// information of each frame.
//
// Per frame, feed the payload and then decode until the result is not kJocCallAgain. For a frame
// without objects, prepare the PCM input and convert it call by call instead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "decoder/objects/joc/dimensions.h"

namespace omc {

struct jocdec_ctx;
struct jocd_render;

inline constexpr uint32_t kJocOk = 0;
inline constexpr uint32_t kJocCallAgain = 1;
// The last decode call of a frame that was not decoded in the ordinary way.
inline constexpr uint32_t kJocConcealed = 2;
inline constexpr uint32_t kJocMuted = 3;
inline constexpr uint32_t kJocRestarted = 4;
inline constexpr uint32_t kJocRefused = 5;  // a bad argument, or nothing can be decoded
inline constexpr uint32_t kJocUnsupported = 6;

struct jocdec_config {
    uint32_t slots_per_call = 1;  // must divide 24
    uint32_t slots_per_frame = kFrameSlots;
    // What each input channel carries: 0 L, 1 R, 2 C, 3 LFE, 4 Ls, 5 Rs, 6 Lrs, 7 Rrs.
    std::array<uint32_t, kMaxBedChannels> channel_map{0, 1, 2, 3, 4, 5, 6, 7};
    uint64_t sample_rate = kJocSampleRate;
    bool qmf_output = true;
    bool pcm_output = true;
};

struct JocMemorySizes {
    size_t static_size = 0;
    size_t scratch_size = 0;
    std::array<size_t, 2> reserved{};
    size_t objects_per_call = 0;  // for a caller that provides the slots of one call
};

// Index of zep_omc_int_jocdec_get_info.
inline constexpr uint32_t kJocInfoMaxObjects = 0;

// Each value is one uint32_t unless noted.
enum JocParam : uint32_t {
    kJocParamPresentFlags,      // 15 values, read only
    kJocParamInvalidInput,      // 1: the next frames are concealed whatever their payload
    kJocParamNoData,            // 1: the next frames are muted
    kJocParamSequenceState,     // a SequenceState
    kJocParamConcealmentLimit,  // frames, 0..10
};

inline constexpr uint32_t kDefaultConcealmentLimit = 5;

const std::array<uint32_t, 3>& zep_omc_int_jocdec_get_version();
uint32_t zep_omc_int_jocdec_get_info(uint32_t index, uint32_t& value);
uint32_t zep_omc_int_jocdec_get_default_config(jocdec_config& config);

uint32_t zep_omc_int_jocdec_query_mem(JocMemorySizes& sizes, const jocdec_config& config);
// The scratch must stay untouched from a frame's feed to its last decode or fetch.
uint32_t zep_omc_int_jocdec_open(jocdec_ctx*& handle, void* static_mem, void* scratch,
                                 const jocdec_config& config);
uint32_t zep_omc_int_jocdec_reset(jocdec_ctx& decoder);
uint32_t zep_omc_int_jocdec_close(jocdec_ctx*& handle);

// `size` is in bytes. An unknown id is ignored.
uint32_t zep_omc_int_jocdec_set_param(jocdec_ctx& decoder, uint32_t id, const uint32_t* value,
                                      int32_t size);
uint32_t zep_omc_int_jocdec_get_param(const jocdec_ctx& decoder, uint32_t id, uint32_t* value,
                                      int32_t size);

// Starts a frame; payload.data[0] is its side information. A bad one is concealed, not refused.
uint32_t zep_omc_int_jocdec_feed_data(jocdec_ctx& decoder, const tqs_buffer& payload,
                                      uint32_t bytes);

// The next slots of the frame. `bed` and `pcm_out` describe the whole frame, whereas the channels
// of `qmf_out` start at this call's first slot. Objects come as the LFE and 15 more channels.
// With `input_converted` the renderer keeps time but leaves the output alone.
uint32_t zep_omc_int_jocdec_decode(jocdec_ctx& decoder, const jocd_render& render,
                                   const tqs_buffer& bed, const tqs_buffer* pcm_out,
                                   const QmfChannel* qmf_out, bool input_converted);

// The bed of the frame just decoded, as it was analysed, with the LFE at `lfe_index`.
uint32_t zep_omc_int_jocdec_fetch_converted_input(const jocdec_ctx& decoder, uint32_t channels,
                                                  int32_t slots, const QmfChannel* out,
                                                  int32_t lfe_index);

// Starts a frame without objects. The filters keep their history.
uint32_t zep_omc_int_jocdec_prepare_pcm2qmf_input(jocdec_ctx& decoder);
// Its next slots, with the delay that objects have.
uint32_t zep_omc_int_jocdec_pcm2qmf_input(jocdec_ctx& decoder, const tqs_buffer& pcm,
                                          const QmfChannel* out);

}  // namespace omc
