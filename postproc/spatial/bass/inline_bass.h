// The inline variant of the virtual bass. It gives every channel the harmonics of its own bass,
// made sub-band by sub-band, compressed, and analysed into hybrid bands again.
#pragma once

#include "postproc/base/filterbank/modulated.h"
#include "postproc/base/filterbank/subband_split.h"
#include "postproc/base/instance_config.h"
#include "postproc/spatial/bass/inline_harmonics.h"
#include "postproc/spatial/bass/inline_params.h"
#include "postproc/spatial/bass/slot_delay.h"

namespace nuv {

struct InlineBassChannel {
    // How many slots late the harmonics' QMF bands are used: the three that are split, the others.
    static constexpr unsigned kSplitBandLag = 6;
    static constexpr unsigned kWholeBandLag = 3;

    struct alignas(zep::kBufferAlignment) QmfSlot : std::array<tqs_cplx, kBassOversampling> {};

    std::array<SubBandHarmonics, kBassSubBands> sub_bands{};
    BassSamples last_harmonics{};  // they reach the analysis one block late
    std::array<QmfSlot, kSplitBandLag + kSlotsPerBlock> qmf_slots{};  // oldest first
};

// The harmonics come and go over about a third of a second.
struct BassFade {
    float gain = 0;
    uint32_t last_mode = 0;

    // Returns the mode for the block, which during a fade-out is still the last one.
    uint32_t step(uint32_t mode);
};

struct nuv_tvox_vbass2_state {
    SlotDelay dry;
    std::span<InlineBassChannel> channels;
    BassCompressor compressor;
    nuv_tvox_mfb_state* analysis;
    nuv_tvox_subband_split split;
    BassFade fade;

    nuv_tvox_vbass2_params params;
    // What the filters were filled with.
    int headroom_exponent;
    unsigned source_sub_bands;
};

using nuv_tvox_vbass_inline_state = nuv_tvox_vbass2_state;

// Null from a dry carver.
nuv_tvox_vbass2_state* inline_bass_lay_out(zep::Carver& memory, const InstanceConfig& config);
size_t inline_bass_scratch_size(const InstanceConfig& config);

void inline_bass_init(nuv_tvox_vbass2_state& state, const RateConfig& rate);
void inline_bass_commit(nuv_tvox_vbass2_state& state, const RateConfig& rate,
                        const InlineBassParams& before, const InlineBassParams& now);

// Restarts the making of harmonics.
void NUV_TVOX_PVT_vbass2_reset_filters(nuv_tvox_vbass2_state& state);
// Also forgets their analysis and the delayed audio. The fade carries on.
void NUV_TVOX_PVT_vbass2_reset(nuv_tvox_vbass2_state& state);
// The same for one channel.
void inline_bass_clear_channel(nuv_tvox_vbass2_state& state, unsigned channel);

void inline_bass_process(nuv_tvox_vbass2_state& state, const nuv_tvox_band_buffer& bands,
                         zep::Carver scratch);

}  // namespace nuv
