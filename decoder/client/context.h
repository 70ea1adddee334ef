// What the decoder client keeps between calls.
#pragma once

#include <array>
#include <cstdint>

#include "zepdec/client.h"
#include "zepdec/decoder.h"

namespace omc {

inline constexpr const char* kClientLogTag = "zepdec_client_joc";

inline constexpr int kClientChannels = 8;
// For each position in an interleaved frame, the decoder's output channel.
inline constexpr std::array<int, kClientChannels> wav2bc_chidmap{0, 1, 2, 3, 4, 5, 6, 7};

template <class T>
using PerOutput = std::array<T, ZEPI_OMC_MAX_OUTPUTS>;

struct zepdec_exec_params {
    int outputs = 0;
    int main_outputs = 0;
    PerOutput<int> channels{};  // that are interleaved for the caller
};

// The parameters as last given to the decoder. Those of the instance count only for output 0.
struct zepdec_sub_params {
    bool has_object_buffers = false;

    int32_t out_mode = ZEPI_OMC_OUTMODE_2_0;
    int32_t lfe_on = 1;
    int32_t drc_mode = 6;  // heavy compression, raised by 6 dB under the peak limiter
    int32_t stereo_mode = 0;
    int32_t dual_mono_mode = 0;
    // No compression: that is left to the post-processor.
    int32_t cut_scale = 0;
    int32_t boost_scale = 0;
    int32_t output_scale = 100;
    int32_t band_limit = 0;
    int32_t drc_off = 0;
    int32_t decorr_mode = 0;

    int32_t dual_input = 0;
    int32_t assoc_select = -1;
    int32_t conceal = 1;
    // Blocks: two frames of six. A lost frame or two is hidden; a longer run fades to silence
    // rather than repeat the last sound block for as long as the damage lasts.
    int32_t concealment_limit = 12;
    int32_t error_frame = 1;
    int32_t pcm_protection = 1;
    int32_t watch = 0;
    int32_t watch_substream = 0;
    int32_t watch_strmtyp = 0;
    int32_t force_downmix = 0;
};

}  // namespace omc

struct ZepdecContext {
    omc::zepdec_exec_params exec;
    omc::PerOutput<omc::zepdec_sub_params> sub_params;
    omc::PerOutput<tqs_buffer> outputs{};
    omc::PerOutput<std::array<void*, omc::kClientChannels>> channel_pointers{};
    omc_ctx* instance = nullptr;
    omc_version version{};
    omc_mem_sizes sizes{};
    omc_out_params out{};
    omc_pymora_mdat emdf{};
};
