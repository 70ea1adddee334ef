/*
 * Chooses an upmixer for each block and runs one of two decoders on the bands in place, then
 * brings the upper bands, channel count, layout and silence flags in line with the new channels.
 * switch_to manages what outlives a block: it clears both decoders when a choice is left, and
 * builds the upper matrix for the next one. It must run ahead of the decoders, because they are
 * picked and configured by the descriptor that it sets.
 */
#include "postproc/spatial/upmix/upmixer.h"

#include <algorithm>

#include "postproc/base/routing/channel_ops.h"
#include "postproc/spatial/upmix/ltrt3d/decoder.h"
#include "postproc/spatial/upmix/selection.h"
#include "postproc/spatial/upmix/surround/decoder.h"

namespace nuv {
namespace {

// The cases in which content analysis steers the virtualization of a stereo input.
bool attenuates_ambience(const Block& block)
{
    const BlockPlan& plan = block.plan;
    const bool binaural_steering_only = plan.input_channels == 2 && plan.headphone &&
                                        block.params.steering.virtualizer_binaural &&
                                        !plan.any_steering;
    return binaural_steering_only || plan.blends_advanced_speaker() ||
           (plan.advanced_headphone && plan.stereo_virtualizer_analysis);
}

}  // namespace

void Upmixer::lay_out(zep::Carver& memory, const InstanceConfig&)
{
    surround_ = memory.take<nuv_tvox_sd_handle>();
    ltrt3d_ = memory.take<nuv_tvox_ltrt3d_state>();
}

size_t Upmixer::scratch_size(const InstanceConfig&)
{
    // At most one decoder runs in a block, so both can share the scratch memory and the larger
    // need decides.
    return std::max(surround_decoder_scratch_size(), ltrt3d_decoder_scratch_size());
}

void Upmixer::init(const InstanceConfig& config)
{
    // The surround decoder has no such step, because its tuning for the rate is passed in with
    // every block.
    ltrt3d_->init(*config.rate);
}

void Upmixer::reset(const InstanceConfig&)
{
    switch_to(nullptr);
}

void Upmixer::process(Block& block)
{
    // By the layout of the input, because bass extraction may have added an LFE since.
    switch_to(select_upmixer(ChannelLayout::from_word(block.call.layout), block.params));
    // Without an upmixer the block stays as it is. The switch above has already cleared what an
    // earlier one left in the decoders.
    if (!current_) return;

    nuv_tvox_block_record& signal = block.signal;
    add_silent_lfe(signal);
    if (current_->surround) {
        run_surround_decoder(block);
    } else {
        NUV_TVOX_PVT_ltrt3d_decoder_process(*ltrt3d_, signal.bands, *current_->ltrt3d,
                                            block.rate.band_edges, block.scratch);
    }

    // Upper bands that no matrix spreads are silent in the new channels.
    if (signal.upper && current_->upper_matrix) {
        NUV_TVOX_PVT_sparse_matrix_apply(*signal.upper, upper_matrix_);
    }
    pad_with_silence(signal, current_->target.total());
    signal.layout = current_->target;
    // Any other channel may have received sound by now, so only the LFE can keep its mark.
    signal.silent &= channel_bit(kLfe);
}

void Upmixer::switch_to(const nuv_tvox_upmixer_descriptor* descriptor)
{
    // Descriptors are compared by address. While the choice stays the same, the decoders keep
    // their memory from block to block and the matrix is not rebuilt.
    if (descriptor == current_) return;
    if (current_) {
        surround_->reset();
        ltrt3d_->reset();
    }
    current_ = descriptor;
    if (descriptor && descriptor->upper_matrix) {
        upper_matrix_ = NUV_TVOX_PVT_sparse_matrix_build(
            descriptor->source.total(), descriptor->target.total(), descriptor->upper_matrix);
    }
}

void Upmixer::run_surround_decoder(Block& block)
{
    const SurroundOptions options{
        .full_ambience = !wants_reduced_ambience(block.params.output.mode),
        .centre_spreading = block.params.upmix.center_spreading_enable,
        .attenuate_ambience = attenuates_ambience(block),
    };
    NUV_TVOX_PVT_surround_decoder_process(*surround_, block.signal.bands, *current_->surround,
                                          block.rate.band_edges, surround_tuning(block.rate),
                                          options, block.scratch);
}

}  // namespace nuv
