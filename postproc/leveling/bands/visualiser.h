// The gains and levels per band that the post-processor reports for display.
#pragma once

#include "postproc/base/block.h"
#include "postproc/leveling/bands/band_vector.h"

namespace nuv {

// How a gain becomes a whole number of 1/16 dB.
enum class StepRounding { down, towards_zero };

// Adds a stage's gains, which are levels, to what the block reports.
void show_gains(Block& block, const BandVector& gains, StepRounding rounding);

// Adds the block's broadband gain, but for the calibration boost, to the gains and the levels.
void show_budget(Block& block);

// Adds the level of all groups together.
void show_levels(Block& block, const nuv_tvox_band_levels& levels);

// Smooths and limits what the block has gathered into its meter.
void update_visualiser(Block& block);

}  // namespace nuv
