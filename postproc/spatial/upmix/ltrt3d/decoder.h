// The Lt/Rt 3D decoder renders a stereo or matrix-encoded pair to a layout with heights. In each
// band it pans the direct sound in three dimensions and spreads the rest over all speakers.
#pragma once

#include "postproc/spatial/upmix/ltrt3d/config.h"
#include "postproc/spatial/upmix/pair/statistics.h"

namespace nuv {

// Of a band's diffuse sound: present^2 + 2 * past^2 = 1.
struct DelayWeights {
    float present;
    float past;  // each of the two blocks before
};

// The smoothed powers decay into denormals unless the caller holds a DenormalGuard.
struct nuv_tvox_ltrt3d_state {
    static constexpr unsigned kHistoryBlocks = 3;

    const PerBand<OnePole>* smoothing = nullptr;
    PerBand<DelayWeights> delay_weights{};

    PerBand<PairStatistics> input{};
    PerBand<float> output_power{};
    std::array<BinMajorPair, kHistoryBlocks> history{};
    unsigned write_index = 0;

    void init(const RateConfig& rate);
    void reset();
};

size_t ltrt3d_decoder_scratch_size();

// One block, in place, from the first two channels. The buffer must have room for the layout.
void NUV_TVOX_PVT_ltrt3d_decoder_process(nuv_tvox_ltrt3d_state& state, nuv_tvox_band_buffer& bands,
                                         const nuv_tvox_ltrt3d_config& config,
                                         const BandEdges& edges, zep::Carver scratch);

}  // namespace nuv
