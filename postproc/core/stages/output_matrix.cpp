/*
 * Mixes the processing channels through the caller's matrix, or without one just attenuates the
 * LFE, and then names the woofer channel for the block. The sparse matrix is kept between blocks
 * and rebuilt when the output parameters, the channel count or the set of silent channels changes.
 */
#include "postproc/core/stages/output_matrix.h"

#include <array>

namespace nuv {
namespace {

// Repacks the caller's rows to the width of the actual inputs. With 2 inputs in a mode of 8
// channels, output 1 is read from element 8 and written to element 2. Silent inputs become zeros.
nuv_tvox_sparse_matrix build_matrix(const OutputParams& params, const nuv_tvox_block_record& signal)
{
    // The advanced speaker modes have fewer processing channels than the matrix has rows.
    const unsigned stride = output_mode_channels(params.mode);
    const unsigned inputs = signal.bands.channel_count;

    std::array<float, kMaxChannels * kMaxChannels> dense;
    for (unsigned output = 0; output < params.mix_matrix_columns; ++output) {
        for (unsigned input = 0; input < inputs; ++input) {
            dense[output * inputs + input] =
                signal.is_silent(input) ? 0 : params.mix_matrix[output * stride + input];
        }
    }
    return NUV_TVOX_PVT_sparse_matrix_build(inputs, params.mix_matrix_columns, dense.data());
}

}  // namespace

void OutputMatrix::commit(const InstanceConfig&, const ParamChange& change)
{
    // Inputs that look the same do not imply the same coefficients, so new output parameters force
    // a rebuild.
    if (change.touches(ParamGroup::output)) built_for_.reset();
}

void OutputMatrix::process(Block& block)
{
    nuv_tvox_block_record& signal = block.signal;
    const WooferParams& woofer = block.params.tail.woofer;
    const bool regulates_woofer = woofer.regulator_enable != 0;

    if (block.params.output.mix_matrix_enable) {
        mix(block.params.output, signal);
        // Checked after the mix, so that the index is compared with the channels that leave the
        // matrix.
        if (woofer.custom_channel < signal.bands.channel_count) {
            block.woofer = {regulates_woofer, woofer.custom_channel};
        }
    } else if (signal.layout.lfe != 0 && !signal.is_silent(kLfe)) {
        scale_channel(signal.bands, kLfe, kMinus10dB);
        block.woofer = {regulates_woofer, kLfe};
    }
}

void OutputMatrix::mix(const OutputParams& params, nuv_tvox_block_record& signal)
{
    // Taken before the loop below, which replaces the silence mask of the inputs with that of the
    // outputs.
    const Inputs inputs{signal.bands.channel_count, signal.silent};
    if (built_for_ != inputs) {
        matrix_ = build_matrix(params, signal);
        built_for_ = inputs;
    }
    signal.for_each_buffer([&](nuv_tvox_band_buffer& bands) {
        signal.silent = NUV_TVOX_PVT_sparse_matrix_apply(bands, matrix_);
    });
}

}  // namespace nuv
