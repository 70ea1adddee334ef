// The FFT variant of the virtual bass. It makes harmonics from the bass of the first two channels
// together, and adds them to both.
#pragma once

#include "postproc/base/instance_config.h"
#include "postproc/spatial/bass/fft_harmonics.h"
#include "postproc/spatial/bass/slot_delay.h"

namespace nuv {

struct nuv_tvox_vbass1_state {
    static constexpr unsigned kHop = 2;  // slots from one frame to the next

    SlotDelay dry;
    // QMF band 0, oldest slot first. The block's last frame ends with the last sample.
    std::array<tqs_cplx, kBassWindowLength + kSlotsPerBlock - kHop> bass_line;
    GeneratedBands generated;

    nuv_tvox_vbass1_params params;
    const nuv_tvox_vbass1_config* config;
    const tqs_fft_pair* analysis_fft;
    const tqs_fft_pair* synthesis_fft;
    const tqs_fft_pair* split_fft_8;
    const tqs_fft_pair* split_fft_4;
};

using nuv_tvox_vbass_fft_state = nuv_tvox_vbass1_state;

// Null from a dry carver.
nuv_tvox_vbass1_state* fft_bass_lay_out(zep::Carver& memory, const InstanceConfig& config);
size_t fft_bass_scratch_size();

void fft_bass_init(nuv_tvox_vbass1_state& state, const RateConfig& rate);
void fft_bass_commit(nuv_tvox_vbass1_state& state, const RateConfig& rate,
                     const FftBassParams& before, const FftBassParams& now);
void fft_bass_reset(nuv_tvox_vbass1_state& state);

// Scales the delayed audio of the first `channels` channels.
void NUV_TVOX_PVT_vbass1_process(nuv_tvox_vbass1_state& state, unsigned channels, float gain);

void fft_bass_process(nuv_tvox_vbass1_state& state, const nuv_tvox_band_buffer& bands,
                      zep::Carver scratch);

}  // namespace nuv
