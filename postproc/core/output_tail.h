// The steps of the output tail around its stages, which the block driver runs: the tail spends what
// is left of the block's gain budget, and shapes and regulates the output channels band by band.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/output_levels.h"
#include "postproc/leveling/equalizers/complex_equalizer.h"

namespace nuv {

// Every output channel that carries signal is a group of its own, measured against the late
// volume's reference.
void measure_output_channels(const Block& block, OutputLevels& output);

// With the regulator's speaker-distortion check on, keeps the levels that its detectors see: those
// ahead of the equalizers.
void keep_detector_levels(const ComplexEqualizer& equalizer, const Block& block,
                          OutputLevels& output);

// Whether a feature of the tail shapes the channels band by band.
bool needs_band_gains(const Block& block);

// Without band gains: the level by which the renderer raises the block, as much of the tail gain
// as the loudest band has room for.
float broadband_gain(const Block& block, const OutputLevels& output);

// Spends the tail gain in the bands, within full scale.
void apply_tail_gains(const Block& block, OutputLevels& output);

// The reduced profiles have no tail: the renderer raises the block by the rest of the budget.
float unshaped_gain(const Block& block);

}  // namespace nuv
